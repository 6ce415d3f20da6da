#include "host/motion_scaler.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(MotionScalerTest, MotionAddsUpToTheShownScreensShareOfTheVirtualRange) {
  struct Move {
    int dx, dy;
    int shownWidth, shownHeight;
    int times = 1;
  };
  struct Case {
    const char* what;
    std::vector<Move> moves;
    std::pair<int, int> total;
  };
  const Case cases[] = {
      {"the shown screen spans 640x200", {{720, 540, 720, 540}}, {640, 200}},
      {"backwards", {{-9, 0, 720, 540}}, {-8, 0}},
      {"slow motion is not lost", {{1, 0, 1440, 1080, 1440}}, {640, 0}},
      {"nor slow motion backwards", {{0, -1, 1440, 1080, 1080}}, {0, -200}},
      {"a screen with no size takes no motion", {{720, 540, 0, 540}, {720, 540, 720, 0}}, {0, 0}},
      {"nor keeps any for later", {{720, 540, 0, 0}, {1, 1, 720, 540}}, {0, 0}},
  };
  for (const Case& c : cases) {
    host::MotionScaler scaler;
    std::pair<int, int> total;
    for (const Move& move : c.moves) {
      for (int step = 0; step < move.times; ++step) {
        const auto [x, y] = scaler.Scale(move.dx, move.dy, move.shownWidth, move.shownHeight);
        total.first += x;
        total.second += y;
      }
    }
    EXPECT_EQ(total, c.total) << c.what;
  }
}

}  // namespace
