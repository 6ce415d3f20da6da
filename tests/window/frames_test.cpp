#include <string>

#include "window_fixture.h"

namespace {

using window::MakeWindow;

class FrameTest : public WindowTest {
 protected:
  // The characters of screen row y from x1 to x2.
  std::string Chars(int y, int x1, int x2) const {
    std::string out;
    for (int x = x1; x <= x2; ++x) out += static_cast<char>(Screen(x, y) & 0xFF);
    return out;
  }
};

TEST_F(FrameTest, DegenerateFramesOnTheScreen) {
  struct Case {
    std::uint8_t style;
    std::uint8_t x1, y1, x2, y2;
    std::string expected;  // the cells top to bottom, left to right
  };
  const Case cases[] = {
      {0xC4, 2, 3, 6, 3, "\xC0\xC4\xC4\xC4\xD9"},
      {0xDB, 2, 3, 6, 3, "\xDB\xDC\xDC\xDC\xDB"},
      {0xC4, 2, 2, 2, 5, "\xBF\xB3\xB3\xC0"},
      {0xC4, 4, 4, 4, 4, "\xC0"},
      {0xCD, 4, 4, 4, 4, "\xC8"},
      {0x41, 2, 2, 4, 3, "AAAAAA"},
  };
  for (const Case& c : cases) {
    auto w = MakeWindow(11, 11, 20, 16, 1, 7);
    w->DrawFrame(c.x1, c.y1, c.x2, c.y2, window::kScreen, c.style);
    std::string got;
    for (int y = c.y1; y <= c.y2; ++y) got += Chars(10 + y, 10 + c.x1, 10 + c.x2);
    EXPECT_EQ(got, c.expected) << int{c.style};
    EXPECT_EQ(Screen(10 + c.x1, 10 + c.y1) >> 8, 0x17);
    window::CloseWindow(w);
  }
}

TEST_F(FrameTest, StyleWithoutCornersWritesOnlyTheBorder) {
  auto w = MakeWindow(11, 11, 20, 16, 1, 7);
  w->DrawFrame(1, 1, 4, 4, window::kScreen, 0x41);
  EXPECT_EQ(Chars(12, 11, 14), "A" + std::string(1, static_cast<char>(Background(12, 12))) +
                                   std::string(1, static_cast<char>(Background(13, 12))) + "A");
}

TEST_F(FrameTest, FullFramesHaveTheirCornersAndSides) {
  auto w = MakeWindow(1, 1, 10, 5, 1, 7);
  w->DrawFrame(1, 1, 10, 5, window::kBoth, window::kFrameOwnCorners);
  EXPECT_EQ(Chars(1, 1, 10), "\xF2" + std::string(8, '\xC4') + "\xF3");
  EXPECT_EQ(Chars(5, 1, 10), "\xF5" + std::string(8, '\xC4') + "\xF4");
  EXPECT_EQ(Content(*w, 1, 3), Cell(0xB3, 0x17));
}

TEST_F(FrameTest, EraseRepaintsFromContentOrSavedCells) {
  auto w = MakeWindow(11, 11, 20, 16, 1, 7);
  w->FillWindow('.', 2, 3);
  w->ShowWindow();
  w->DrawFrame(2, 2, 6, 5, window::kScreen, window::kFrameSingle);
  w->DrawFrame(2, 2, 6, 5, window::kBuffer, window::kFrameErase);  // mode is ignored
  EXPECT_EQ(Chars(12, 12, 16), ".....");
  EXPECT_EQ(Screen(12, 15), Cell('.', 0x23));
  EXPECT_EQ(Content(*w, 2, 2), Cell('.', 0x23));

  w->Zooming = true;
  w->DrawFrame(2, 2, 6, 5, window::kScreen, window::kFrameErase);
  EXPECT_EQ(Screen(12, 12), Background(12, 12));
  EXPECT_EQ(Screen(16, 15), Background(16, 15));
  EXPECT_EQ(Screen(13, 13), Cell('.', 0x23));  // inside the border: untouched
}

TEST_F(FrameTest, ScreenFramesAreClippedToTheWindow) {
  auto w = MakeWindow(11, 11, 15, 13, 1, 7);
  w->DrawFrame(3, 2, 9, 6, window::kScreen, window::kFrameSingle);
  EXPECT_EQ(Chars(12, 13, 15), "\xDA\xC4\xC4");
  EXPECT_EQ(Screen(16, 12), Background(16, 12));
  EXPECT_EQ(Screen(13, 14), Background(13, 14));
}

TEST_F(FrameTest, FramedRule) {
  struct Case {
    bool shadowFirst;
    std::uint8_t x2, y2, mode;
    bool framed;
  };
  // Window 10 x 6.
  const Case cases[] = {
      {true, 9, 5, window::kBuffer, true},   {true, 9, 5, window::kScreen, false},
      {false, 9, 5, window::kBuffer, false}, {false, 10, 6, window::kBoth, true},
      {true, 10, 6, window::kBuffer, false}, {false, 10, 6, window::kScreen, false},
  };
  for (const Case& c : cases) {
    auto w = MakeWindow(11, 11, 20, 16, 1, 7);
    if (c.shadowFirst) w->SetShadow(0, 8);
    w->DrawFrame(1, 1, c.x2, c.y2, c.mode, window::kFrameDouble);
    EXPECT_EQ(w->Framed, c.framed) << int{c.x2} << " " << int{c.mode} << " " << c.shadowFirst;
    EXPECT_EQ(w->FrameStyle, c.framed ? window::kFrameDouble : ' ');
  }
  // Once framed, any later frame sets the style.
  auto w = MakeWindow(1, 1, 10, 6, 1, 7);
  w->DrawFrame(1, 1, 10, 6, window::kBuffer, window::kFrameDouble);
  w->DrawFrame(3, 3, 10, 5, window::kScreen, window::kFrameSingle);
  EXPECT_TRUE(w->Framed);
  EXPECT_EQ(w->FrameStyle, window::kFrameSingle);
}

}  // namespace
