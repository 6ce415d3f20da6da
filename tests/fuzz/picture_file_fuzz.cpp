// Picture files: the program loads one, cuts it into glyphs and shows it in
// its window, then ends on Enter. Whatever the file, the run ends with the
// program's own exit codes.

#include "fuzz_support.h"
#include "host/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterOwnFolder();
  fuzz::WriteFile("FUZZ.PUT", {data, size});
  fuzz::CheckExitCode(fuzz::RunProgram({"FUZZ.PUT"}, host::ParseKeyScript("{Enter}")));
  return 0;
}
