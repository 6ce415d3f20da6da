#include "host/terminal/viewport.h"

#include <gtest/gtest.h>

namespace {

using host::ChooseViewport;
using host::TerminalCursor;
using host::Viewport;

TEST(ViewportTest, EachTerminalSizeShowsTheScreenWhereItCan) {
  struct Case {
    const char* name;
    host::TerminalSize terminal;
    TerminalCursor cursor;
    Viewport expected;
  };
  const Case cases[] = {
      {"exact", {80, 25}, {}, {0, 0, 80, 25, 0, 0}},
      {"larger: centred", {100, 31}, {}, {0, 0, 80, 25, 10, 3}},
      {"a row short: the bottom rows stay", {80, 24}, {}, {0, 1, 80, 24, 0, 0}},
      {"narrow: the middle columns", {60, 25}, {}, {10, 0, 60, 25, 0, 0}},
      {"the cursor stays in sight", {60, 20}, {true, 2, 1}, {2, 1, 60, 20, 0, 0}},
      {"a cursor at the right edge", {60, 20}, {true, 79, 24}, {20, 5, 60, 20, 0, 0}},
      {"smallest of use", {40, 12}, {}, {20, 13, 40, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto view = ChooseViewport(c.terminal, c.cursor);
    ASSERT_TRUE(view) << c.name;
    EXPECT_EQ(*view, c.expected) << c.name;
  }
  EXPECT_FALSE(ChooseViewport({39, 25}, {}));
  EXPECT_FALSE(ChooseViewport({80, 11}, {}));
}

TEST(ViewportTest, MarkersShowOnlyTheEdgesWithHiddenCells) {
  host::TerminalScreen screen{};
  host::MarkHiddenEdges(screen, Viewport{10, 1, 60, 24, 0, 0});
  auto at = [&](int column, int row) { return screen[row * 80 + column].character; };
  EXPECT_EQ(at(40, 1), U'▲');
  EXPECT_EQ(at(10, 13), U'◀');
  EXPECT_EQ(at(69, 13), U'▶');
  int marked = 0;
  for (const host::TerminalCell& cell : screen) marked += cell.character != U' ';
  EXPECT_EQ(marked, 3) << "no marker below: the bottom row is shown";
}

}  // namespace
