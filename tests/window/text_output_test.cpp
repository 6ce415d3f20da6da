#include <string>

#include "window/direct_video.h"
#include "window_fixture.h"

namespace {

using window::MakeWindow;

TEST_F(WindowTest, PutTextCutsAt79AndAtTheRightEdge) {
  const std::string hundred(100, 'x');
  auto full = MakeWindow(1, 1, 80, 25, 0, 7);
  full->PutChar(80, 1, 'E');
  full->PutText(1, 1, hundred);
  EXPECT_EQ(Content(*full, 79, 1), Cell('x', 7));
  EXPECT_EQ(Content(*full, 80, 1), Cell('E', 7));

  auto fifty = MakeWindow(1, 2, 50, 2, 0, 7);
  fifty->PutText(10, 1, hundred);
  EXPECT_EQ(Content(*fifty, 50, 1), Cell('x', 7));
  EXPECT_EQ(Content(*fifty, 9, 1), Cell(' ', 7));
  fifty->FillWindow('.', 0, 7);
  fifty->PutText(51, 1, hundred);
  fifty->PutText(60, 1, hundred);  // beyond the room: nothing
  for (int col = 1; col <= 50; ++col) EXPECT_EQ(Content(*fifty, col, 1), Cell('.', 7));
}

TEST_F(WindowTest, WriteTextGoesToTheScreenOnly) {
  auto w = MakeWindow(1, 1, 80, 25, 1, 7);
  w->ShowWindow();
  w->WriteText(1, 1, std::string(80, 'w'));
  EXPECT_EQ(Screen(79, 1), Cell('w', 0x17));
  EXPECT_EQ(Screen(80, 1), Cell(' ', 0x17));
  EXPECT_EQ(Content(*w, 1, 1), Cell(' ', 0x17));
  EXPECT_EQ(machine.console.Window().right, 79);
  w->ShowWindow();
  EXPECT_EQ(Screen(1, 1), Cell(' ', 0x17));
}

TEST_F(WindowTest, ScreenWritesOutsideTheWindowWriteNothing) {
  auto w = MakeWindow(10, 10, 20, 12, 1, 7);
  struct Position {
    std::uint8_t col, row;
  };
  for (const Position p :
       {Position{0, 1}, Position{1, 0}, Position{1, 4}, Position{12, 1}, Position{255, 1}}) {
    w->WriteText(p.col, p.row, "abc");
    w->PutCharDirect(p.col, p.row, '!');
  }
  EXPECT_TRUE(ScreenIsBackground());
  w->PutCharDirect(11, 1, '!');  // the window's last column
  EXPECT_EQ(Screen(20, 10), Cell('!', 0x17));
  w->WriteText(9, 3, "abcdef");  // cut at the right edge
  EXPECT_EQ(Screen(20, 12), Cell('c', 0x17));
  EXPECT_EQ(Screen(21, 12), Background(21, 12));
}

TEST_F(WindowTest, EmptyWritesWriteNothing) {
  window::SetCrtWindow(1, 1, 80, 25);
  window::VideoFillAt(1, 1, 0, 'x', 7);
  window::VideoWriteAt(1, 1, "", 7);
  EXPECT_TRUE(ScreenIsBackground());
}

TEST_F(WindowTest, PutCharBothAgreesWithALaterShow) {
  auto w = MakeWindow(10, 10, 20, 12, 1, 7);
  w->ShowWindow();
  w->PutCharBoth(3, 2, 'B');
  const auto before = machine.video.Screen();
  EXPECT_EQ(Screen(12, 11), Cell('B', 0x17));
  w->ShowWindow();
  EXPECT_EQ(machine.video.Screen(), before);
}

}  // namespace
