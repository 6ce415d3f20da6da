// Key scripts: parsed, then played into a run of the program. A bad script
// is refused with its error; a good one drives the run to its end. Captures
// are written in the fuzzer's folder, whatever path the script names.

#include "fuzz_support.h"
#include "host/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterOwnFolder();
  std::vector<host::ScriptStep> steps;
  try {
    steps = host::ParseKeyScript({reinterpret_cast<const char*>(data), size});
  } catch (const host::KeyScriptError&) {
    return 0;
  }
  for (host::ScriptStep& step : steps) {
    if (!step.path.empty()) step.path = "capture";
    // Hours of waiting cost nothing on the virtual clock, but the program's
    // pauses then repeat for long: keep each run short.
    step.milliseconds = std::min<std::uint64_t>(step.milliseconds, 60'000);
  }
  fuzz::CheckExitCode(fuzz::RunProgram({}, std::move(steps)));
  return 0;
}
