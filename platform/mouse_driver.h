#pragma once
// The mouse driver (INT 33h): a hidden pointer in virtual coordinates
// 0..639 x 0..199 with two buttons, moved and clicked by the frontend.

#include <cstdint>

#include "platform/registers.h"

namespace platform {

class MouseDriver {
 public:
  static constexpr std::uint16_t kMaxX = 639;
  static constexpr std::uint16_t kMaxY = 199;

  bool Installed() const { return installed_; }
  void SetInstalled(bool installed) { installed_ = installed; }

  // Frontend side.
  void Move(int dx, int dy);
  void SetButton(int button, bool down);

  std::uint16_t X() const { return x_; }
  std::uint16_t Y() const { return y_; }
  std::uint16_t Buttons() const { return buttons_; }
  bool Visible() const { return visible_; }

  // Functions 00h-04h; anything else returns untouched.
  void Call(Registers& r);

 private:
  bool installed_ = true;
  bool visible_ = false;
  std::uint16_t x_ = 320, y_ = 100, buttons_ = 0;
};

}  // namespace platform
