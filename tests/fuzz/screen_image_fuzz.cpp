// --screen images: the screen a run starts from. Anything but 4000 bytes is
// refused with an error; 4000 bytes of anything start a run that ends.

#include <stdexcept>

#include "fuzz_support.h"
#include "host/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterOwnFolder();
  fuzz::WriteFile("SCREEN.BIN", {data, size});
  try {
    fuzz::CheckExitCode(fuzz::RunProgram({}, host::ParseKeyScript("{Enter}"), "SCREEN.BIN"));
    fuzz::Check(size == 4000);
  } catch (const std::runtime_error&) {
    fuzz::Check(size != 4000);
  }
  return 0;
}
