#include "driver/frontend_factory.h"

#include <stdexcept>

#include "host/headless_frontend.h"
#include "host/script/key_script.h"
#include "host/terminal/frontend.h"
#include "host/window/frontend.h"

namespace driver {

using host::Display;

std::unique_ptr<platform::Frontend> MakeFrontend(const host::Options& options,
                                                 platform::Machine& machine,
                                                 host::ScriptStatus& status) {
  std::optional<host::ScriptPlayer> player;
  if (options.keys) player.emplace(host::ParseKeyScript(*options.keys), options.dots, &status);
  if (!options.maxSpeed) machine.SetVideoCost(kPeriodVideoCost);

  switch (options.display) {
    case Display::Window:
      return host::MakeWindowFrontend(options, std::move(player));
    case Display::Terminal:
      return host::MakeTerminalFrontend(options, std::move(player));
    case Display::Auto:
      // The best the machine offers; falling back is no error.
      if (host::WindowDisplayAvailable())
        return host::MakeWindowFrontend(options, std::move(player));
      if (host::TerminalAvailable()) return host::MakeTerminalFrontend(options, std::move(player));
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
