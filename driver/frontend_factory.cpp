#include "driver/frontend_factory.h"

#include <stdexcept>

#include "host/headless_frontend.h"
#include "host/script/key_script.h"
#include "host/terminal/frontend.h"
#include "host/window/frontend.h"

namespace host {

namespace {
// A period PC spent about this on each block move into text memory and on
// each word of it, so a full-screen zoom takes about a quarter of a second.
constexpr platform::VideoCost kPeriodVideoCost{60'000, 200};
}  // namespace

std::unique_ptr<platform::Frontend> MakeFrontend(const Options& options, platform::Machine& machine,
                                                 ScriptStatus& status) {
  std::optional<ScriptPlayer> player;
  if (options.keys) player.emplace(ParseKeyScript(*options.keys), options.dots, &status);
  if (!options.maxSpeed) machine.SetVideoCost(kPeriodVideoCost);

  switch (options.display) {
    case Display::Window:
      return MakeWindowFrontend(options, std::move(player));
    case Display::Terminal:
      return MakeTerminalFrontend(options, std::move(player));
    case Display::Auto:
      // The best the machine offers; falling back is no error.
      if (WindowDisplayAvailable()) return MakeWindowFrontend(options, std::move(player));
      if (TerminalAvailable()) return MakeTerminalFrontend(options, std::move(player));
      break;
    case Display::None:
      break;
  }
  return std::make_unique<HeadlessFrontend>(std::move(player));
}

}  // namespace host
