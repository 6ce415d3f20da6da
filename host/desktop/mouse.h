#pragma once
// The host's mouse as the INT 33h mouse. A click into the window captures the
// pointer; from then on its motion, scaled so the shown screen spans the
// driver's 640x200 virtual units, moves the emulated mouse, and its left and
// right buttons are the mouse's buttons. Ctrl-F10 lets the pointer go.

#include <SDL2/SDL_events.h>

#include <array>

#include "host/desktop/layout.h"
#include "host/motion_scaler.h"
#include "platform/mouse_driver.h"

namespace host {

class WindowMouse {
 public:
  bool Captured() const { return captured_; }
  // True when the event was the mouse's.
  bool Handle(const SDL_Event& event, const Placement& shown, platform::MouseDriver& mouse);
  void Release(platform::MouseDriver& mouse);
  // Buttons held when the window loses the keyboard would stay down.
  void LetButtonsGo(platform::MouseDriver& mouse);

 private:
  void Capture();

  bool captured_ = false;
  std::array<bool, 2> buttonsDown_{};
  MotionScaler scaler_;
};

}  // namespace host
