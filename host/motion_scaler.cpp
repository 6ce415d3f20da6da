#include "host/motion_scaler.h"

#include "platform/mouse_driver.h"

namespace host {

std::pair<int, int> MotionScaler::Scale(int dx, int dy, int shownWidth, int shownHeight) {
  if (shownWidth <= 0 || shownHeight <= 0) return {0, 0};
  restX_ += static_cast<long long>(dx) * (platform::MouseDriver::kMaxX + 1);
  restY_ += static_cast<long long>(dy) * (platform::MouseDriver::kMaxY + 1);
  const long long x = restX_ / shownWidth;
  const long long y = restY_ / shownHeight;
  restX_ -= x * shownWidth;
  restY_ -= y * shownHeight;
  return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace host
