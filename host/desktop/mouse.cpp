#include "host/desktop/mouse.h"

#include <SDL2/SDL_mouse.h>

namespace host {

namespace {

// SDL's button numbers as the driver's: left 0, right 1.
int DriverButton(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return 0;
  if (button == SDL_BUTTON_RIGHT) return 1;
  return -1;
}

}  // namespace

void WindowMouse::Capture() {
  if (SDL_SetRelativeMouseMode(SDL_TRUE) == 0) captured_ = true;
}

void WindowMouse::Release(platform::MouseDriver& mouse) {
  if (!captured_) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = false;
  LetButtonsGo(mouse);
}

void WindowMouse::LetButtonsGo(platform::MouseDriver& mouse) {
  for (int button = 0; button < 2; ++button) {
    if (buttonsDown_[button]) mouse.SetButton(button, false);
    buttonsDown_[button] = false;
  }
}

bool WindowMouse::Handle(const SDL_Event& event, const Placement& shown,
                         platform::MouseDriver& mouse) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (captured_) {
        const auto [dx, dy] =
            scaler_.Scale(event.motion.xrel, event.motion.yrel, shown.width, shown.height);
        if (dx != 0 || dy != 0) mouse.Move(dx, dy);
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // The click that captures the pointer is no click for the program.
      if (!captured_) {
        if (down) Capture();
        return true;
      }
      const int button = DriverButton(event.button.button);
      // A release whose press came before the capture is dropped too.
      if (button < 0 || (!down && !buttonsDown_[button])) return true;
      buttonsDown_[button] = down;
      mouse.SetButton(button, down);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace host
