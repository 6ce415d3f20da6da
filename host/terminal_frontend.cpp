#include "host/terminal_frontend.h"

#include <stdexcept>

namespace host {

bool TerminalAvailable() { return false; }

std::unique_ptr<platform::Frontend> MakeTerminalFrontend(const Options&, std::optional<ScriptPlayer>) {
  throw std::runtime_error("--display=terminal: this build has no terminal frontend yet");
}

}  // namespace host
