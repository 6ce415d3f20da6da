#pragma once
// The graphical displays the environment names. Read without SDL, so the
// program can tell whether a window is worth loading the window frontend for.

#include <string>

namespace host {

// True when the environment variable is set to something.
bool EnvironmentSet(const char* variable);

// SDL's video drivers for them: "x11", "wayland" or both, from DISPLAY and
// WAYLAND_DISPLAY; empty when neither is set.
std::string DisplayDrivers();

}  // namespace host
