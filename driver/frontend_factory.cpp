#include "driver/frontend_factory.h"

#include <stdexcept>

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
  std::optional<host::ScriptPlayer> player;
  if (options.keys) player.emplace(host::ParseKeyScript(*options.keys), options.dots, &status);

  switch (options.display) {
    case Display::Window:
      return LoadWindowModule().makeFrontend(options, std::move(player));
    case Display::Terminal:
      return host::MakeTerminalFrontend(options, std::move(player), ModuleSound);
    case Display::Auto:
      // The best the machine offers; falling back is no error.
      if (WindowShowable()) return LoadWindowModule().makeFrontend(options, std::move(player));
      if (host::TerminalAvailable()) {
        return host::MakeTerminalFrontend(options, std::move(player), ModuleSound);
      }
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
