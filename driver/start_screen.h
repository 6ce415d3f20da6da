#pragma once
// The screen a run starts from, as a shell would leave it.

#include <functional>
#include <string>

#include "platform/machine.h"

namespace driver {

// Loads a 4000-byte screen image and puts the cursor at column 1 below the
// last non-blank row (scrolling up one line when row 25 is taken). Throws
// std::runtime_error when the file is missing, unreadable or not 4000 bytes.
// A FIFO nobody writes to is waited for, and `report` told so.
void LoadStartScreen(platform::Machine& machine, const std::string& path,
                     const std::function<void(const std::string&)>& report = {});

// A blank screen with the cursor on row 2, below the line a shell's command
// would have taken, so the program's own console line survives the final scroll.
void StartOnBlankScreen(platform::Machine& machine);

}  // namespace driver
