#pragma once
// Captures of the emulated screen for scripts and tests.

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace host {

// The captures write their files whole: a regular file is replaced only once
// the new one is complete, a FIFO or device is written directly, "-" is
// standard output. They throw std::runtime_error naming a file that cannot
// be written.

// The 4000-byte screen image.
void WriteScreenDump(const platform::Machine& machine, const std::string& path);
// The screen as 25 UTF-8 lines of 80 characters.
std::string ScreenText(const platform::Machine& machine);
// The lines of the screen worth keeping once it is gone (in a terminal's
// scrollback): the non-blank ones, without their trailing blanks.
std::string KeptScreenLines(const platform::Machine& machine);
void WriteScreenText(const platform::Machine& machine, const std::string& path);

}  // namespace host
