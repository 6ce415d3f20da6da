#include "host/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "picture/font_control.h"
#include "support/machine_fixture.h"

namespace {

using host::RenderScreen;
using platform::Rgb;

constexpr std::uint8_t kLeftHalf = 1;   // block 0: columns 0-3 lit
constexpr std::uint8_t kRightHalf = 1;  // block 1, same code: columns 4-7 lit
constexpr std::uint64_t kFrame = 1'000'000 / 70;

class RendererTest : public MachineTest {
 protected:
  void SetUp() override {
    // Small hand-made fonts: blank everywhere but the few glyphs a test uses.
    for (int block = 0; block < 4; ++block) machine.video.Block(block).fill(0);
    SetGlyph(0, kLeftHalf, 0xF0);
    SetGlyph(1, kRightHalf, 0x0F);
    for (int code : {0xBF, 0xC0, 0xDF, 0xE0}) SetGlyph(0, static_cast<std::uint8_t>(code), 0x01);
    machine.video.SetCursor(79, 24);
    machine.video.SetCursorShape(0x20, 0);  // off unless a test wants it
  }

  void SetGlyph(int block, std::uint8_t code, std::uint8_t everyLine) {
    for (int line = 0; line < 16; ++line) machine.video.Block(block)[code * 32 + line] = everyLine;
  }

  void Put(int column, int row, std::uint8_t code, std::uint8_t attribute) {
    machine.WriteTextCell(column, row, static_cast<std::uint16_t>(attribute << 8 | code));
  }

  void Render(std::uint64_t microseconds = 0, int dots = 9) {
    dots_ = dots;
    pixels_.assign(static_cast<std::size_t>(host::RenderedSize(dots).width) * 400, 0);
    RenderScreen(machine.video, microseconds, dots, pixels_);
  }

  // The pixel at (x, y) of cell (column, row), all 0-based.
  Rgb At(int column, int row, int x, int y) const {
    const std::uint32_t pixel = pixels_[(row * 16 + y) * 80 * dots_ + column * dots_ + x];
    std::uint8_t bytes[4];
    std::memcpy(bytes, &pixel, 4);
    EXPECT_EQ(bytes[3], 0xFF);
    return {bytes[0], bytes[1], bytes[2]};
  }

  // Which of the cell's pixels on scan line y show colour: '#' it does, '.' not.
  std::string Line(int column, int row, int y, Rgb colour) const {
    std::string line;
    for (int x = 0; x < dots_; ++x) line += At(column, row, x, y) == colour ? '#' : '.';
    return line;
  }

  Rgb Colour(int textColour) const { return machine.video.Colour(textColour); }

  std::vector<std::uint32_t> pixels_;
  int dots_ = 9;
};

TEST_F(RendererTest, FrameSizes) {
  EXPECT_EQ(host::RenderedSize(9).width, 720);
  EXPECT_EQ(host::RenderedSize(8).width, 640);
  EXPECT_EQ(host::RenderedSize(9).height, 400);
}

TEST_F(RendererTest, AttributeBitThreePicksTheFontBlockThroughTheMapSelect) {
  Put(0, 0, kLeftHalf, 0x07);
  Put(1, 0, kRightHalf, 0x0F);
  Render();
  EXPECT_EQ(Line(0, 0, 5, Colour(7)), "####.....");
  EXPECT_EQ(Line(1, 0, 5, Colour(15)), "####.....");
  EXPECT_EQ(At(0, 0, 6, 5), Colour(0));

  machine.video.SetMapSelect(0x04);
  Render();
  EXPECT_EQ(Line(0, 0, 5, Colour(7)), "####.....");
  EXPECT_EQ(Line(1, 0, 5, Colour(15)), "....####.");
}

TEST_F(RendererTest, PictureModeColoursEightToThirteenLookLikeZeroToFive) {
  machine.video.SetMapSelect(0x04);
  machine.video.SetPalette(picture::PicturePalette());
  for (int colour = 0; colour < 16; ++colour)
    Put(colour, 0, kLeftHalf, static_cast<std::uint8_t>(0x70 | colour));
  Render();
  for (int colour = 8; colour <= 13; ++colour) {
    EXPECT_EQ(At(colour, 0, 4, 0), At(colour - 8, 0, 0, 0)) << colour;  // lit, from block 1
  }
  EXPECT_EQ(At(4, 0, 0, 0), (Rgb{0xAA, 0, 0}));
  EXPECT_EQ(At(14, 0, 4, 0), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(At(15, 0, 4, 0), (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(At(6, 0, 0, 0), (Rgb{0xAA, 0xAA, 0}));
}

TEST_F(RendererTest, NinthColumnRepeatsTheEighthOnlyForLineGraphicsCodes) {
  const int codes[] = {0xBF, 0xC0, 0xDF, 0xE0};
  for (int i = 0; i < 4; ++i) Put(i, 0, static_cast<std::uint8_t>(codes[i]), 0x07);
  Render();
  EXPECT_EQ(Line(0, 0, 0, Colour(7)), ".......#.");
  EXPECT_EQ(Line(1, 0, 0, Colour(7)), ".......##");
  EXPECT_EQ(Line(2, 0, 0, Colour(7)), ".......##");
  EXPECT_EQ(Line(3, 0, 0, Colour(7)), ".......#.");

  machine.video.SetLineGraphics(false);
  Render();
  EXPECT_EQ(Line(1, 0, 0, Colour(7)), ".......#.");

  Render(0, 8);
  EXPECT_EQ(Line(1, 0, 0, Colour(7)), ".......#");
  EXPECT_EQ(Line(2, 0, 0, Colour(7)), ".......#");
}

TEST_F(RendererTest, BlinkingCharactersVanishForHalfOfEveryThirtyTwoFrames) {
  Put(0, 0, kLeftHalf, 0x9E);  // blinking yellow on blue
  Put(1, 0, kLeftHalf, 0x0E);
  struct Case {
    std::uint64_t microseconds;
    bool shown;
  };
  const Case cases[] = {{0, true},
                        {15 * kFrame + kFrame / 2, true},
                        {16 * kFrame + kFrame / 2, false},
                        {31 * kFrame + kFrame / 2, false},
                        {32 * kFrame + kFrame / 2, true}};
  for (const Case& c : cases) {
    Render(c.microseconds);
    EXPECT_EQ(Line(0, 0, 3, Colour(14)), c.shown ? "####....." : ".........") << c.microseconds;
    EXPECT_EQ(Line(0, 0, 3, Colour(1)), c.shown ? "....#####" : "#########") << c.microseconds;
    EXPECT_EQ(Line(1, 0, 3, Colour(14)), "####.....") << c.microseconds;
  }
}

TEST_F(RendererTest, BackgroundIsLimitedToColoursZeroToSevenWhileBlinkIsOn) {
  Put(0, 0, kLeftHalf, 0xC7);
  Render(20 * kFrame);
  EXPECT_EQ(At(0, 0, 8, 0), Colour(4));
  EXPECT_EQ(At(0, 0, 0, 0), Colour(4));  // in the hidden phase

  machine.video.SetBlinkEnabled(false);
  Render(20 * kFrame);
  EXPECT_EQ(At(0, 0, 8, 0), Colour(12));
  EXPECT_EQ(At(0, 0, 0, 0), Colour(7));
}

TEST_F(RendererTest, CursorIsABlinkingUnderlineInTheCellsForeground) {
  Put(2, 3, ' ', 0x1A);
  machine.video.SetCursor(2, 3);
  machine.video.SetCursorShape(13, 14);
  Render();
  EXPECT_EQ(Line(2, 3, 12, Colour(10)), ".........");
  EXPECT_EQ(Line(2, 3, 13, Colour(10)), "#########");
  EXPECT_EQ(Line(2, 3, 14, Colour(10)), "#########");
  EXPECT_EQ(Line(2, 3, 15, Colour(10)), ".........");
  EXPECT_EQ(Line(3, 3, 13, Colour(10)), ".........");

  Render(8 * kFrame + kFrame / 2);
  EXPECT_EQ(Line(2, 3, 13, Colour(1)), "#########");
  Render(16 * kFrame + kFrame / 2);
  EXPECT_EQ(Line(2, 3, 13, Colour(10)), "#########");
  Render(0, 8);
  EXPECT_EQ(Line(2, 3, 14, Colour(10)), "########");
}

TEST_F(RendererTest, CursorShapesDrawExactlyTheirScanLines) {
  struct Case {
    std::uint8_t start, end;
    const char* lines;  // one mark per scan line, 0 to 15
  };
  const Case cases[] = {
      {15, 15, "...............#"},  // one line, the last
      {0, 0, "#..............."},    // one line, the first
      {7, 7, ".......#........"},
      {14, 0x1F, "..............##"},  // an end past the cell stops at its last line
      {0, 15, "################"},
  };
  Put(2, 3, ' ', 0x1A);
  machine.video.SetCursor(2, 3);
  for (const Case& c : cases) {
    machine.video.SetCursorShape(c.start, c.end);
    Render();
    std::string lines;
    for (int line = 0; line < 16; ++line) {
      lines += Line(2, 3, line, Colour(10)) == "#########" ? '#' : '.';
    }
    EXPECT_EQ(lines, c.lines) << int{c.start} << "-" << int{c.end};
  }
}

TEST_F(RendererTest, CursorOffScreenOrSwitchedOffDrawsNothing) {
  Render();
  const std::vector<std::uint32_t> plain = pixels_;
  struct Case {
    int column, row;
    std::uint8_t start, end;
  };
  const Case cases[] = {{0, 25, 13, 14}, {80, 0, 13, 14}, {0, 0, 14, 13}, {0, 0, 0x2D, 14}};
  for (const Case& c : cases) {
    machine.video.SetCursor(c.column, c.row);
    machine.video.SetCursorShape(c.start, c.end);
    Render();
    EXPECT_TRUE(pixels_ == plain) << c.column << "," << c.row << " " << int{c.start};
  }
}

TEST_F(RendererTest, MonoModeShowsThePageAtB000) {
  machine.video.WriteWord(platform::kMonoTextSegment, 0, 0x0701);
  Render();
  EXPECT_EQ(At(0, 0, 0, 0), Colour(0));
  machine.video.SetMonoMode(true);
  Render();
  EXPECT_EQ(At(0, 0, 0, 0), Colour(7));
}

TEST_F(RendererTest, TooSmallBufferIsLeftAlone) {
  std::vector<std::uint32_t> small(640 * 400, 0x12345678);
  RenderScreen(machine.video, 0, 9, small);
  EXPECT_TRUE(
      std::all_of(small.begin(), small.end(), [](std::uint32_t p) { return p == 0x12345678; }));
}

}  // namespace
