#pragma once
// Captures of the emulated screen for scripts and tests.

#include <string>

#include "platform/machine.h"

namespace host {

// The 4000-byte screen image, as {dump:PATH} writes it.
std::string ScreenDump(const platform::Machine& machine);
// The screen as 25 UTF-8 lines of 80 characters.
std::string ScreenText(const platform::Machine& machine);
// The lines of the screen worth keeping once it is gone (in a terminal's
// scrollback): the non-blank ones, without their trailing blanks.
std::string KeptScreenLines(const platform::Machine& machine);

}  // namespace host
