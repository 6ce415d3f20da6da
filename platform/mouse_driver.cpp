#include "platform/mouse_driver.h"

#include <algorithm>

namespace platform {

void MouseDriver::Move(int dx, int dy) {
  x_ = static_cast<std::uint16_t>(std::clamp(int{x_} + dx, 0, int{kMaxX}));
  y_ = static_cast<std::uint16_t>(std::clamp(int{y_} + dy, 0, int{kMaxY}));
}

void MouseDriver::SetButton(int button, bool down) {
  const auto bit = static_cast<std::uint16_t>(1u << button);
  buttons_ = static_cast<std::uint16_t>(down ? (buttons_ | bit) : (buttons_ & ~bit));
}

void MouseDriver::Call(Registers& r) {
  switch (r.ax) {
    case 0x0000:
      visible_ = false;
      x_ = 320;
      y_ = 100;
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x0001:
      visible_ = true;
      break;
    case 0x0002:
      visible_ = false;
      break;
    case 0x0003:
      r.bx = buttons_;
      r.cx = x_;
      r.dx = y_;
      break;
    case 0x0004:
      x_ = std::min(r.cx, kMaxX);
      y_ = std::min(r.dx, kMaxY);
      break;
    default:
      break;
  }
}

}  // namespace platform
