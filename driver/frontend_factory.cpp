#include "driver/frontend_factory.h"

#include <stdexcept>

#include "driver/standard_output.h"
#include "driver/window_module.h"
#include "host/display_names.h"
#include "host/headless/frontend.h"
#include "host/script/key_script.h"
#include "host/terminal/frontend.h"

namespace driver {

using host::Display;

namespace {

// For auto, a window where a display is named and the window frontend loads;
// without a display the module is not worth loading.
bool WindowShowable() {
  if (host::DisplayDrivers().empty()) return false;
  try {
    return LoadWindowModule().displayAvailable();
  } catch (const std::runtime_error&) {
    return false;
  }
}

// The sound device, from the window module: loaded only when a tone plays.
std::unique_ptr<host::ToneOutput> ModuleSound() {
  try {
    return LoadWindowModule().makeToneOutput();
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<platform::Frontend> MakeFrontend(const host::Options& options,
                                                 host::ScriptStatus& status) {
  std::vector<host::ScriptStep> steps;
  if (options.keys) steps = host::ParseKeyScript(*options.keys);
  Display display = options.display;
  if (display == Display::Auto) {
    // The best the machine offers; falling back is no error.
    display = WindowShowable()            ? Display::Window
              : host::TerminalAvailable() ? Display::Terminal
                                          : Display::Auto;
  }
  if (const auto clash = StandardOutputClash(options, steps, display == Display::Terminal)) {
    throw std::runtime_error(*clash);
  }
  std::optional<host::ScriptPlayer> player;
  if (options.keys) player.emplace(std::move(steps), options.dots, &status);

  switch (display) {
    case Display::Window:
      return LoadWindowModule().makeFrontend(options, std::move(player));
    case Display::Terminal:
      return host::MakeTerminalFrontend(options, std::move(player), ModuleSound);
    case Display::Auto:
      // Headless is only of use to a script; a person would see nothing.
      if (!player) {
        throw std::runtime_error(
            "no graphical display and no terminal to show the screen on; give --keys, or "
            "--display=none to run without one");
      }
      break;
    case Display::None:
      break;
  }
  return std::make_unique<host::HeadlessFrontend>(std::move(player));
}

}  // namespace driver
