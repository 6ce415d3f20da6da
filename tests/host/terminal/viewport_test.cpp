/*
 * Checks how the 80-column, 25-row screen is fitted to terminals of other sizes, and the helpers
 * that go with it. Those helpers find the window in front from box-drawing frames, take the focus
 * of a picture inside that window, draw markers where cells are hidden, and pin the bottom hint
 * line into a narrow view. Blank, Put and Frame build each screen as a row-major array of
 * 80-column rows, so every test sets exactly the cells the code under test reads.
 */
#include "host/terminal/viewport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::CellRect;
using host::ChooseViewport;
using host::TerminalCursor;
using host::TerminalScreen;
using host::Viewport;

// The picture's window and the alert over it, as the program draws them.
constexpr CellRect kPictureWindow{3, 4, 72, 20};
// A CellRect is left, top, right, bottom, with both ends inclusive, as Frame draws it: the
// picture's window covers columns 3..72 and rows 4..20, and the alert covers columns 18..40 and
// rows 18..20.
constexpr CellRect kAlert{18, 18, 40, 20};

TEST(ViewportTest, EachTerminalSizeShowsTheScreenWhereItCan) {
  struct Case {
    const char* name;
    host::TerminalSize terminal;
    TerminalCursor cursor;
    std::optional<CellRect> front;
    Viewport expected;
  };
  // In each expected Viewport the first two fields are the first column and first row shown, as
  // the failure message prints them. Some worked cases: a 100x31 terminal centres the screen with
  // (100-80)/2=10 and (31-25)/2=3. A 60-wide one starts at column (80-60)/2=10. A cursor at 79,24
  // in a 60x20 view needs first column 79-60+1=20 and first row 24-20+1=5. The alert's middle
  // column is (18+40)/2=29, so a 40-wide view starts at 29-20=9.
  const Case cases[] = {
      {"exact", {80, 25}, {}, kPictureWindow, {0, 0, 80, 25, 0, 0}},
      {"larger: centred", {100, 31}, {}, {}, {0, 0, 80, 25, 10, 3}},
      {"a row short: the bottom rows stay", {80, 24}, {}, kPictureWindow, {0, 1, 80, 24, 0, 0}},
      {"narrow: the middle columns", {60, 25}, {}, {}, {10, 0, 60, 25, 0, 0}},
      {"no window: the cursor stays in sight", {60, 20}, {true, 2, 1}, {}, {2, 1, 60, 20, 0, 0}},
      {"no window: a cursor at the right edge",
       {60, 20},
       {true, 79, 24},
       {},
       {20, 5, 60, 20, 0, 0}},
      // The window in front over the cursor, with the hint line pinned below it.
      {"smallest of use: the picture's window",
       {40, 12},
       {true, 1, 24},
       kPictureWindow,
       {18, 7, 40, 12, 0, 0, true}},
      // Narrower than the hint line: its ends stay, in the view's last row.
      {"smallest of use: the alert, above the hint line",
       {40, 12},
       {},
       kAlert,
       {9, 13, 40, 12, 0, 0, true}},
      {"a window that fits above the hint line", {60, 20}, {}, kAlert, {0, 5, 60, 20, 0, 0, true}},
      {"as wide as the hint line", {80, 20}, {}, kAlert, {0, 5, 80, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto view = ChooseViewport(c.terminal, c.cursor, c.front);
    ASSERT_TRUE(view) << c.name;
    EXPECT_EQ(*view, c.expected) << c.name << ": " << view->firstColumn << "," << view->firstRow;
  }
  // 40x12 is the smallest size of use, so one column or one row less gives no viewport at all.
  EXPECT_FALSE(ChooseViewport({39, 25}, {}));
  EXPECT_FALSE(ChooseViewport({80, 11}, {}));
}

// A default TerminalScreen is filled with spaces first, so that no stray character looks like part
// of a frame.
TerminalScreen Blank() {
  TerminalScreen screen{};
  for (auto& cell : screen) cell.character = U' ';
  return screen;
}

// Writes one cell per code point along the row, with no wrap or bounds check: index = row*80 +
// column.
void Put(TerminalScreen& screen, int column, int row, std::u32string_view text) {
  for (const char32_t c : text) screen[row * 80 + column++].character = c;
}

// Draws the edges between the corners, then the four corners, in double or single lines; right and
// bottom are the frame's own cells.
void Frame(TerminalScreen& screen, const CellRect& r, bool doubled) {
  for (int column = r.left + 1; column < r.right; ++column) {
    screen[r.top * 80 + column].character = doubled ? U'═' : U'─';
    screen[r.bottom * 80 + column].character = doubled ? U'═' : U'─';
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    screen[row * 80 + r.left].character = doubled ? U'║' : U'│';
    screen[row * 80 + r.right].character = doubled ? U'║' : U'│';
  }
  Put(screen, r.left, r.top, doubled ? U"╔" : U"┌");
  Put(screen, r.right, r.top, doubled ? U"╗" : U"┐");
  Put(screen, r.left, r.bottom, doubled ? U"╚" : U"└");
  Put(screen, r.right, r.bottom, doubled ? U"╝" : U"┘");
}

TEST(ViewportTest, TheWindowInFrontIsTheSmallestFramedOne) {
  TerminalScreen screen = Blank();
  EXPECT_FALSE(host::FrontWindow(screen));
  Frame(screen, {0, 0, 79, 24}, false);  // the application's frame: the whole screen
  // A frame round the whole screen is the application's own and never counts as a window.
  EXPECT_FALSE(host::FrontWindow(screen));
  Frame(screen, kPictureWindow, true);
  EXPECT_EQ(host::FrontWindow(screen), kPictureWindow);
  Frame(screen, kAlert, false);
  EXPECT_EQ(host::FrontWindow(screen), kAlert);
  Put(screen, 50, 2, U"┌──┐");  // corners with no frame below them
  // Corners with no sides below them are not taken for a frame, so the alert stays in front.
  EXPECT_EQ(host::FrontWindow(screen), kAlert);
}

TEST(ViewportTest, TheFocusIsThePictureInItsWindow) {
  host::CellMask picture;
  EXPECT_EQ(host::Focus(kPictureWindow, picture), kPictureWindow) << "no picture: the window";
  for (int row = 5; row <= 14; ++row) {
    for (int column = 5; column <= 28; ++column) picture.set(row * 80 + column);
  }
  picture.set(2 * 80 + 60);  // a picture cell outside the window counts for nothing
  // The picture covers rows 5..14 and columns 5..28; grown by one cell on each side, that gives
  // {4,4,29,15}. The stray cell at row 2 lies outside the window and is ignored.
  EXPECT_EQ(host::Focus(kPictureWindow, picture), (CellRect{4, 4, 29, 15}));
  EXPECT_EQ(host::Focus(std::nullopt, picture), std::nullopt);
}

TEST(ViewportTest, MarkersCoverOnlyBordersAndFills) {
  TerminalScreen screen = Blank();
  Put(screen, 11, 1, U"▓▓▓▓▓ a title over the middle of the row ▓▓");
  host::CellMask picture;
  host::MarkHiddenEdges(screen, Viewport{10, 1, 60, 24, 0, 0}, picture);
  auto at = [&](int column, int row) { return screen[row * 80 + column].character; };
  // The view covers columns 10..69, whose middle is about 39.5. The fill at 52 is 12.5 cells away
  // and the one at 15 is 24.5 away, so the single ▲ lands on 52.
  EXPECT_EQ(at(52, 1), U'▲') << "the fill nearest the middle";
  int marked = 0;
  for (const host::TerminalCell& cell : screen) marked += cell.character == U'▲' ? 1 : 0;
  EXPECT_EQ(marked, 1);
  // Left and right edges of blanks only: unmarked, not over text or the picture.
  for (int row = 1; row < 25; ++row) {
    EXPECT_NE(at(10, row), U'◀');
    EXPECT_NE(at(69, row), U'▶');
  }
  TerminalScreen border = Blank();
  for (int row = 0; row < 25; ++row) Put(border, 69, row, U"║");
  picture.set(13 * 80 + 69);
  // Column 69 is the view's last one (10+60-1). The ▶ may go on the double border, but not on the
  // one border cell the picture covers.
  host::MarkHiddenEdges(border, Viewport{10, 1, 60, 24, 0, 0}, picture);
  EXPECT_EQ(border[13 * 80 + 69].character, U'║') << "a picture cell is never covered";
  EXPECT_EQ(border[12 * 80 + 69].character, U'▶');
}

TEST(ViewportTest, APinnedHintLineKeepsBothEnds) {
  TerminalScreen screen = Blank();
  const std::u32string line =
      U"└───  Enter - исполнить команду, →, ←, ↑, ↓  -  перемещение , ESC - Выход  ────┘";
  Put(screen, 0, 24, line);
  const Viewport view{20, 13, 40, 12, 0, 0, true};
  host::PinHintLine(screen, view);
  std::u32string shown;
  for (int column = 20; column < 60; ++column) shown += screen[24 * 80 + column].character;
  // The 40 shown columns keep both ends of the hint text and join them with an ellipsis; the frame
  // characters and the padding round the text are dropped.
  EXPECT_TRUE(shown == U"Enter - исполнить к…ещение , ESC - Выход");
}

}  // namespace
