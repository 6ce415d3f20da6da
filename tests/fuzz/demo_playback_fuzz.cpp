// A demonstration file played back through the key source into the line
// editor, which reads keys in the order the files record them (a key, the
// question whether another waits, its second byte). Whatever the records, the
// edits end and the run ends with one of the program's exit codes: a file
// that runs out ends it with 1.

#include "fuzz_support.h"
#include "input/demo.h"
#include "input/key_source.h"
#include "platform/program_end.h"
#include "window/text_window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterOwnFolder();
  fuzz::WriteFile("FUZZ.DEM", {data, size});
  platform::Machine machine;
  host::HeadlessFrontend frontend(std::nullopt);
  machine.SetFrontend(&frontend);
  const int exitCode = platform::RunProgram(machine, [] {
    input::InitDef();
    input::StartPlayback("FUZZ.DEM");
    const window::WindowPtr field = window::MakeWindow(10, 5, 60, 9, 1, 7);
    field->ShowWindow();
    platform::Text79 text("1994-03-01");
    // Every record is one key-source call, so the file runs out within this.
    for (std::size_t edit = 0; edit <= 4 * 4100; ++edit) {
      std::uint8_t key = 0;
      field->EditLine(2, 2, key, 20, text);
    }
  });
  machine.SetFrontend(nullptr);
  fuzz::CheckExitCode(exitCode);
  return 0;
}
