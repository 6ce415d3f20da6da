#pragma once
// Captures of the emulated screen for scripts and tests.

#include <string>

#include "platform/machine.h"

namespace host {

// The 4000-byte screen image. Throws std::runtime_error when the file cannot be written.
void WriteScreenDump(const platform::Machine& machine, const std::string& path);
// The screen as 25 UTF-8 lines of 80 characters.
std::string ScreenText(const platform::Machine& machine);
void WriteScreenText(const platform::Machine& machine, const std::string& path);

}  // namespace host
