// Demonstration files: the program plays one back in place of the keyboard
// and the mouse. Whatever the records, the run ends with one of the
// program's exit codes (a record out of step is reported and ends it).

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterOwnFolder();
  fuzz::WriteFile("FUZZ.DEM", {data, size});
  fuzz::CheckExitCode(fuzz::RunProgram({"Demo", "FUZZ.DEM"}, {}));
  return 0;
}
