#pragma once
// One run of the program, whatever shows it: the emulated PC set up as the
// run asks, a frontend attached, the program run, and its exit code as the
// caller reports it. The native program and the web page both start here.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/script/player.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace driver {

struct RunSetup {
  // Argument 0 (the program's full path, as DOS gives it), then 1 and 2.
  std::vector<std::string> arguments;
  std::optional<host::StartDate> date;  // empty: the host's date
  std::optional<std::string> screen;    // a screen image to start from; empty: blank
  std::optional<std::string> sound;     // a WAV file to record the speaker to
  bool maxSpeed = false;                // screen writes cost no emulated time
};

// Builds the frontend for a machine set up to run; failed script actions are
// counted in status. Throws std::runtime_error when it cannot.
using FrontendMaker = std::function<std::unique_ptr<platform::Frontend>(
    platform::Machine& machine, host::ScriptStatus& status)>;

// Runs the program once and returns its exit code. What keeps the run from
// starting (a date the PC refuses, a screen image or sound file that cannot
// be used, a frontend that cannot be made) goes to report, one line, and the
// run ends with 2 before the program starts; so does a capture or a sound
// file that could not be written when the program itself ended with 0.
int RunProgram(const RunSetup& setup, const FrontendMaker& makeFrontend,
               const std::function<void(const std::string&)>& report);

}  // namespace driver
