#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// Any distance, however far, ends at an edge: the sum is taken in 64 bits so
// that no int overflows on the way.
std::uint16_t MovedBy(std::uint16_t at, int by, std::uint16_t max) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(std::int64_t{at} + by, 0, max));
}

}  // namespace

void MouseDriver::Move(int dx, int dy) {
  x_ = MovedBy(x_, dx, kMaxX);
  y_ = MovedBy(y_, dy, kMaxY);
}

void MouseDriver::SetButton(int button, bool down) {
  if (button < 0 || button > 1) return;  // the driver has two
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
