#pragma once
// The emulated screen in a text terminal, the picture drawn with symbols or
// pixels, the speaker on the sound device or as the terminal's bell.

#include <memory>
#include <optional>

#include "host/options.h"
#include "host/script/player.h"
#include "host/tone_output.h"
#include "platform/frontend.h"

namespace host {

// True when standard input and output are a terminal the frontend can use.
bool TerminalAvailable();
// Throws std::runtime_error when the terminal cannot be used. makeSound
// gives the machine's sound device, asked for when the first tone plays.
std::unique_ptr<platform::Frontend> MakeTerminalFrontend(const Options& options,
                                                         std::optional<ScriptPlayer> player,
                                                         ToneOutputMaker makeSound);

}  // namespace host
