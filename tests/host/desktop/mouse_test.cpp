#include "host/desktop/mouse.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowMouseTest, TheShownScreenSpansTheVirtualRange) {
  host::MotionScaler scaler;
  const host::Placement shown{40, 30, 720, 540};
  EXPECT_EQ(scaler.Scale(720, 540, shown), std::make_pair(640, 200));
  EXPECT_EQ(scaler.Scale(-9, 0, shown), std::make_pair(-8, 0));
}

TEST(WindowMouseTest, SlowMotionIsNotLost) {
  host::MotionScaler scaler;
  const host::Placement shown{0, 0, 1440, 1080};
  int x = 0, y = 0;
  for (int step = 0; step < 1440; ++step) {
    const auto [dx, dy] = scaler.Scale(1, step < 1080 ? -1 : 0, shown);
    x += dx;
    y += dy;
  }
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, -200);
}

}  // namespace
