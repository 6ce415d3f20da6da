#pragma once
// The emulated screen in a text terminal, the picture drawn with symbols.

#include <memory>
#include <optional>

#include "host/options.h"
#include "host/script/player.h"
#include "platform/frontend.h"

namespace host {

// True when standard input and output are a terminal the frontend can use.
bool TerminalAvailable();
// Throws std::runtime_error when the terminal cannot be used.
std::unique_ptr<platform::Frontend> MakeTerminalFrontend(const Options& options,
                                                         std::optional<ScriptPlayer> player);

}  // namespace host
