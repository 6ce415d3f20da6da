#include "host/desktop/module.h"

#include "host/desktop/frontend.h"
#include "host/desktop/speaker.h"

namespace {

std::unique_ptr<host::ToneOutput> MakeToneOutput() {
  return std::make_unique<host::WindowSpeaker>();
}

}  // namespace

// The table the program looks up by name once it has loaded the module.
extern "C" __attribute__((visibility("default"))) const host::WindowModule pt_window_module{
    host::WindowDisplayAvailable, host::MakeWindowFrontend, MakeToneOutput};
