#pragma once
// Captures of the emulated screen for scripts and tests.

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace host {

// Writes bytes to a file, replacing it. Throws std::runtime_error when it cannot.
void WriteFile(const std::string& path, std::string_view bytes);

// The 4000-byte screen image. Throws std::runtime_error when the file cannot be written.
void WriteScreenDump(const platform::Machine& machine, const std::string& path);
// The screen as 25 UTF-8 lines of 80 characters.
std::string ScreenText(const platform::Machine& machine);
void WriteScreenText(const platform::Machine& machine, const std::string& path);

}  // namespace host
