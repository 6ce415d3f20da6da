#pragma once
// Pointer motion in host pixels to the mouse driver's virtual units, so the
// screen as shown spans its 640x200 of them.

#include <utility>

namespace host {

class MotionScaler {
 public:
  // shownWidth x shownHeight: the screen as shown, in the same pixels as the
  // motion. The fractions left over carry on, so slow motion is not lost.
  std::pair<int, int> Scale(int dx, int dy, int shownWidth, int shownHeight);

 private:
  long long restX_ = 0, restY_ = 0;
};

}  // namespace host
