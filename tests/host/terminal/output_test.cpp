#include "host/terminal/output.h"

#include <gtest/gtest.h>

namespace {

using host::ColourMode;
using host::ScreenWriter;
using host::TerminalCell;
using host::TerminalCursor;
using host::TerminalScreen;
using platform::Rgb;

constexpr Rgb kGrey{170, 170, 170};
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kBlack{};

TerminalScreen Blank() {
  TerminalScreen screen;
  screen.fill(TerminalCell{U' ', kGrey, kBlack, false});
  return screen;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(ScreenWriterTest, TheFirstFrameSendsEveryCellThenOnlyChanges) {
  ScreenWriter writer(ColourMode::TrueColour);
  TerminalScreen screen = Blank();
  std::string out;
  writer.Draw(screen, {}, out);
  EXPECT_TRUE(out.starts_with("\x1b[0m\x1b[2J"));  // cleared before anything else
  EXPECT_EQ(Count(out, " "), 2000u);

  out.clear();
  writer.Draw(screen, {}, out);
  EXPECT_EQ(out, "");

  screen[3 * 80 + 10] = TerminalCell{U'Ж', kGrey, kBlack, false};
  writer.Draw(screen, {}, out);
  EXPECT_EQ(out, "\x1b[4;11HЖ");
}

TEST(ScreenWriterTest, ColourChangesAreSentOnceForARun) {
  ScreenWriter writer(ColourMode::TrueColour);
  TerminalScreen screen = Blank();
  std::string out;
  writer.Draw(screen, {}, out);
  for (int column = 0; column < 3; ++column)
    screen[column] = TerminalCell{U'▀', kBlue, kGrey, true};
  out.clear();
  writer.Draw(screen, {}, out);
  EXPECT_EQ(out, "\x1b[1;1H\x1b[5;38;2;0;0;170;48;2;170;170;170m▀▀▀");
}

TEST(ScreenWriterTest, IndexedColoursWhereTrueColourIsNotAnnounced) {
  ScreenWriter writer(ColourMode::Indexed256);
  std::string out;
  writer.Draw(Blank(), {}, out);
  EXPECT_NE(out.find("\x1b[0;38;5;248;48;5;16m"), std::string::npos);
  EXPECT_EQ(out.find(";2;"), std::string::npos);
}

TEST(ScreenWriterTest, TheCursorFollowsTheAdapterCursor) {
  ScreenWriter writer(ColourMode::TrueColour);
  std::string out;
  writer.Draw(Blank(), TerminalCursor{true, 4, 9}, out);
  EXPECT_TRUE(out.ends_with("\x1b[10;5H\x1b[?25h"));
  out.clear();
  writer.Draw(Blank(), TerminalCursor{true, 4, 9}, out);
  EXPECT_EQ(out, "");
  writer.Draw(Blank(), TerminalCursor{}, out);
  EXPECT_EQ(out, "\x1b[?25l");
}

TEST(ScreenWriterTest, AfterInvalidateEverythingIsSentAgain) {
  ScreenWriter writer(ColourMode::TrueColour);
  std::string out;
  writer.Draw(Blank(), {}, out);
  writer.Invalidate();
  out.clear();
  writer.Draw(Blank(), {}, out);
  EXPECT_EQ(Count(out, " "), 2000u);
}

TEST(ScreenWriterTest, ATooSmallTerminalGetsANoticeNamingItsSize) {
  ScreenWriter writer(ColourMode::TrueColour);
  std::string out;
  writer.DrawTooSmall(30, 10, out);
  EXPECT_NE(out.find("40x12"), std::string::npos);
  EXPECT_NE(out.find("30x10"), std::string::npos);
}

TEST(ScreenWriterTest, AViewPutsItsCellsWhereItStandsOnTheTerminal) {
  ScreenWriter writer(ColourMode::TrueColour);
  std::string out;
  writer.Draw(Blank(), {}, out);
  // Rows 2-25 and columns 3-72 of the screen, from the terminal's row 1, column 5.
  const host::Viewport view{2, 1, 70, 24, 4, 0};
  out.clear();
  writer.Draw(Blank(), {}, out, view);
  EXPECT_TRUE(out.starts_with("\x1b[0m\x1b[2J")) << "a new view starts on a clear terminal";
  EXPECT_EQ(Count(out, " "), 70u * 24u);

  TerminalScreen screen = Blank();
  screen[3 * 80 + 10].character = U'A';  // row 4, column 11
  screen[0].character = U'B';            // outside the view: never sent
  out.clear();
  writer.Draw(screen, TerminalCursor{true, 20, 5}, out, view);
  EXPECT_EQ(out.find('B'), std::string::npos);
  EXPECT_TRUE(out.starts_with("\x1b[3;13HA")) << out;
  EXPECT_TRUE(out.ends_with("\x1b[5;23H\x1b[?25h")) << "the cursor moves with the view";
}

TEST(ScreenWriterTest, FewColoursTakeTheTerminalsOwn) {
  struct Case {
    ColourMode mode;
    Rgb ink, paper;
    const char* pen;
  };
  constexpr Rgb kYellow{255, 255, 85}, kWhite{255, 255, 255}, kCyan{0, 170, 170};
  const Case cases[] = {
      {ColourMode::Palette16, kGrey, kBlue, "\x1b[0;37;44m"},
      {ColourMode::Palette16, kYellow, kCyan, "\x1b[0;93;46m"},
      {ColourMode::Palette16, kBlack, kWhite, "\x1b[0;30;107m"},
      {ColourMode::Mono, kGrey, kBlue, "\x1b[0m"},
      {ColourMode::Mono, kBlue, kGrey, "\x1b[0;7m"},
      {ColourMode::Mono, kWhite, kWhite, "\x1b[0;7m"},
  };
  for (const Case& c : cases) {
    ScreenWriter writer(c.mode);
    TerminalScreen screen;
    screen.fill(TerminalCell{U'x', c.ink, c.paper, false});
    std::string out;
    writer.Draw(screen, {}, out);
    EXPECT_NE(out.find(std::string(c.pen) + "x"), std::string::npos)
        << static_cast<int>(c.mode) << " wants " << c.pen + 1 << " in " << out.substr(0, 40);
  }
}

}  // namespace
