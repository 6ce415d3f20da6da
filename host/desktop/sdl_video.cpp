#include "host/desktop/sdl_video.h"

#include <SDL2/SDL.h>

#include <stdexcept>

#include "host/display_names.h"

namespace host {

void SetVideoHints() {
  // Only the displays the environment names: SDL would otherwise fall back on
  // a driver that shows nothing (offscreen) or takes over the console. The
  // user's own SDL_VIDEODRIVER still wins over this.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayDrivers().c_str());
  // A desktop program, not a game: the screen saver may run, the compositor
  // stays on, and a full-screen window stays when the focus goes elsewhere.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "picture-test");
}

SdlVideo::SdlVideo() {
  // Without a display named, SDL would pick any driver it finds; one the
  // user names explicitly is taken as meant.
  if (DisplayDrivers().empty() && !EnvironmentSet("SDL_VIDEODRIVER")) {
    throw std::runtime_error("--display=window: no graphical display (DISPLAY is not set)");
  }
  SetVideoHints();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("--display=window: no usable display (") + SDL_GetError() +
                             ")");
  }
}

void SdlVideo::Quit() {
  if (open_) SDL_Quit();
  open_ = false;
}

}  // namespace host
