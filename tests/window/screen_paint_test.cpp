#include <span>
#include <vector>

#include "window/direct_video.h"
#include "window_fixture.h"

namespace {

using window::MakeWindow;

TEST_F(WindowTest, ShowPaintsContentAndLeavesTheWholeScreenActive) {
  auto w = MakeWindow(10, 5, 12, 6, 1, 7);
  w->PutCell(2, 1, 'X', 0x4E);
  w->ShowWindow();
  EXPECT_EQ(Screen(11, 5), Cell('X', 0x4E));
  EXPECT_EQ(Screen(10, 5), Cell(' ', 0x17));
  EXPECT_EQ(Screen(9, 5), Background(9, 5));
  EXPECT_EQ(Screen(13, 6), Background(13, 6));
  const platform::ConsoleRect& rect = machine.console.Window();
  EXPECT_EQ(rect.left + rect.top, 0);
  EXPECT_EQ(rect.right, 79);
  EXPECT_EQ(rect.bottom, 24);
  EXPECT_EQ(machine.heap.Used(), 2u * 12);  // the screen image was given back
}

TEST_F(WindowTest, HideOfANeverShownWindowPaintsTheSavedBackground) {
  auto w = MakeWindow(10, 5, 12, 6, 1, 7);
  machine.WriteTextCell(10, 4, Cell('Z', 0x70));
  w->HideWindow();
  EXPECT_TRUE(ScreenIsBackground());
}

TEST_F(WindowTest, ShadowShowsAtOnceAndRepaintingChangesNothing) {
  auto w = MakeWindow(10, 5, 14, 8, 1, 7);
  w->SetShadow(0, 1);
  w->ShowWindow();
  // Last row and column: the background in the shadow attribute, except the
  // first cell of each, which shows the background as it was.
  EXPECT_EQ(Screen(10, 8), Background(10, 8));
  EXPECT_EQ(Screen(14, 5), Background(14, 5));
  for (int x = 11; x <= 14; ++x) EXPECT_EQ(Screen(x, 8), (Background(x, 8) & 0xFF) | 0x0100);
  for (int y = 6; y <= 8; ++y) EXPECT_EQ(Screen(14, y), (Background(14, y) & 0xFF) | 0x0100);
  EXPECT_EQ(Screen(13, 7), Cell(' ', 0x17));
  const auto once = machine.video.Screen();
  w->ShowWindow();
  EXPECT_EQ(machine.video.Screen(), once);
}

TEST_F(WindowTest, ShadowOfOneColumnAndOneRowWindows) {
  auto column = MakeWindow(20, 3, 20, 6, 1, 7);
  column->SetShadow(2, 0);
  EXPECT_EQ(Content(*column, 1, 1), Background(20, 3));
  for (int row = 2; row <= 4; ++row)
    EXPECT_EQ(Content(*column, 1, row), (Background(20, 2 + row) & 0xFF) | 0x2000);

  auto row = MakeWindow(30, 10, 34, 10, 1, 7);
  row->SetShadow(2, 0);
  EXPECT_EQ(Content(*row, 1, 1), Background(30, 10));
  EXPECT_EQ(Content(*row, 5, 1), Background(34, 10));
  for (int col = 2; col <= 4; ++col)
    EXPECT_EQ(Content(*row, col, 1), (Background(29 + col, 10) & 0xFF) | 0x2000);
}

TEST_F(WindowTest, FillThenTwoShowsBringsTheShadowBack) {
  auto w = MakeWindow(10, 5, 14, 8, 1, 7);
  w->SetShadow(0, 1);
  w->ShowWindow();
  w->FillWindow('#', 3, 4);
  EXPECT_EQ(w->Attr, 0x17);  // the window's own colours stay
  w->ShowWindow();
  EXPECT_EQ(Screen(14, 8), Cell('#', 0x34));
  w->ShowWindow();
  EXPECT_EQ(Screen(14, 8), (Background(14, 8) & 0xFF) | 0x0100);
  EXPECT_EQ(Screen(12, 6), Cell('#', 0x34));
}

TEST_F(WindowTest, MonochromeModeWritesToB000) {
  machine.bios.SetByte(platform::bios_offset::kVideoMode, 7);
  window::SetCrtWindow(1, 1, 80, 25);
  window::VideoFillRect('M', 0x07);
  EXPECT_EQ(machine.video.ReadWord(0xB000, 0), Cell('M', 0x07));
  EXPECT_EQ(machine.video.ReadWord(0xB800, 0), Background(1, 1));
}

TEST_F(WindowTest, SnowCheckGivesTheSameScreen) {
  auto paint = [this] {
    auto w = MakeWindow(3, 3, 40, 12, 1, 7);
    w->SetShadow(0, 8);
    w->PutText(2, 2, "snow");
    w->ShowWindow();
    w->WriteText(2, 3, "direct");
    auto screen = machine.video.Screen();
    window::CloseWindow(w);
    return screen;
  };
  const auto plain = paint();
  machine.console.SetCheckSnow(true);
  EXPECT_EQ(paint(), plain);
  EXPECT_TRUE(ScreenIsBackground());
}

TEST_F(WindowTest, RectBytesFollowTheActiveRectangle) {
  window::SetCrtWindow(5, 5, 14, 7);
  EXPECT_EQ(window::VideoRectBytes(), 60);
}

// The buffer's own size bounds the copy, whatever the active rectangle says.
TEST_F(WindowTest, SaveAndRestoreStayInsideTheBufferGiven) {
  window::SetCrtWindow(5, 5, 14, 7);  // three rows of ten cells: 60 bytes
  std::vector<std::uint8_t> buffer(50, 0xEE);
  window::VideoSaveRect(std::span(buffer).first(45));
  EXPECT_EQ(buffer[39], Background(14, 6) >> 8);  // two whole rows fit
  EXPECT_EQ(buffer[40], 0xEE);                    // the third does not
  EXPECT_EQ(buffer[44], 0xEE);

  std::fill(buffer.begin(), buffer.end(), 0x41);
  window::VideoRestoreRect(std::span(buffer).first(45));
  EXPECT_EQ(machine.ReadTextCell(4, 5), 0x4141);
  EXPECT_EQ(machine.ReadTextCell(4, 6), Background(5, 7));  // the third row untouched
}

}  // namespace
