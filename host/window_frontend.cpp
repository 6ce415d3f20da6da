#include "host/window_frontend.h"

#include <stdexcept>

namespace host {

bool WindowDisplayAvailable() { return false; }

std::unique_ptr<platform::Frontend> MakeWindowFrontend(const Options&, std::optional<ScriptPlayer>) {
  throw std::runtime_error("--display=window: this build has no window frontend yet");
}

}  // namespace host
