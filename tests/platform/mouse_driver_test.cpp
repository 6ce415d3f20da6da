#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MouseDriverTest, AnyMoveStopsAtTheEdgesWithoutOverflow) {
  struct Case {
    int dx, dy;
    std::uint16_t x, y;
  };
  const Case cases[] = {
      {INT_MAX, 0, 639, 100},       {INT_MIN, 0, 0, 100},
      {0, INT_MAX, 320, 199},       {INT_MIN, INT_MIN, 0, 0},
      {INT_MAX, INT_MAX, 639, 199}, {-320, -100, 0, 0},
      {319, 99, 639, 199},          {5, -7, 325, 93},
  };
  for (const Case& c : cases) {
    platform::MouseDriver mouse;
    mouse.Move(c.dx, c.dy);
    EXPECT_EQ(mouse.X(), c.x) << c.dx << "," << c.dy;
    EXPECT_EQ(mouse.Y(), c.y) << c.dx << "," << c.dy;
  }
}

TEST(MouseDriverTest, OnlyItsTwoButtonsCanBePressed) {
  platform::MouseDriver mouse;
  for (int button : {-1, 2, 31, 32, INT_MAX, INT_MIN}) mouse.SetButton(button, true);
  EXPECT_EQ(mouse.Buttons(), 0);
  mouse.SetButton(1, true);
  EXPECT_EQ(mouse.Buttons(), 2);
}

}  // namespace
