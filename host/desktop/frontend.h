#pragma once
// The emulated VGA screen in a desktop window.

#include <memory>
#include <optional>

#include "host/options.h"
#include "host/script/player.h"
#include "platform/frontend.h"

namespace host {

// True when a graphical display is there and a window can be opened on it;
// the display is then kept open for MakeWindowFrontend.
bool WindowDisplayAvailable();
// Throws std::runtime_error when no window can be opened.
std::unique_ptr<platform::Frontend> MakeWindowFrontend(const Options& options,
                                                       std::optional<ScriptPlayer> player);

}  // namespace host
