#include "host/terminal/screen.h"

#include <gtest/gtest.h>

#include "host/terminal/symbol_shapes.h"
#include "picture/font_control.h"
#include "support/machine_fixture.h"

namespace {

using host::TerminalCell;
using platform::Rgb;

constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{170, 170, 170};
constexpr Rgb kBlack{0, 0, 0};

class ScreenComposerTest : public MachineTest {
 protected:
  void Put(int column, int row, std::uint8_t code, std::uint8_t attribute) {
    machine.WriteTextCell(column, row, static_cast<std::uint16_t>(attribute << 8 | code));
  }
  void SetPictureGlyph(std::uint8_t code, const host::Glyph& glyph) {
    std::copy(glyph.begin(), glyph.end(), machine.video.Block(1).begin() + code * 32);
  }
  const TerminalCell& At(const host::TerminalScreen& screen, int column, int row) {
    return screen[row * 80 + column];
  }

  host::ScreenComposer composer;
};

TEST_F(ScreenComposerTest, TextCellsShowTheirCharactersInTheirColours) {
  Put(0, 0, 0x92, 0x07);  // Т
  Put(1, 0, 0xCD, 0x1F);  // ═
  const host::TerminalScreen screen = composer.Compose(machine.video);
  EXPECT_EQ(At(screen, 0, 0), (TerminalCell{U'Т', kGrey, kBlack, false}));
  EXPECT_EQ(At(screen, 1, 0), (TerminalCell{U'═', kWhite, kBlue, false}));
  EXPECT_EQ(At(screen, 2, 0), (TerminalCell{U' ', kGrey, kBlack, false}));
}

TEST_F(ScreenComposerTest, PictureCellsBecomeSymbolsWithTheGlyphsPolarity) {
  picture::EnterPictureMode();
  host::Glyph lowerHalf{}, mostlyLit{};
  for (int line = 0; line < 16; ++line) {
    lowerHalf[line] = line >= 8 ? 0xFF : 0x00;
    mostlyLit[line] = line < 8 ? 0x0F : 0xFF;  // all but the upper left quadrant
  }
  SetPictureGlyph(1, lowerHalf);
  SetPictureGlyph(2, mostlyLit);
  Put(10, 5, 1, 0x1F);
  Put(11, 5, 2, 0x1F);
  const host::TerminalScreen screen = composer.Compose(machine.video);
  for (int column : {10, 11}) {
    const TerminalCell& cell = At(screen, column, 5);
    const bool inverted = cell.foreground == kBlue;
    EXPECT_EQ(inverted ? cell.background : cell.foreground, kWhite);
    const host::Glyph& glyph = column == 10 ? lowerHalf : mostlyLit;
    EXPECT_EQ(host::PixelError(glyph, {cell.character, inverted}), 0) << column;
  }
}

TEST_F(ScreenComposerTest, BlinkingCellsBlinkAndInvisibleInkIsABlank) {
  Put(0, 0, 'A', 0x9E);
  Put(1, 0, 'B', 0x11);
  const host::TerminalScreen screen = composer.Compose(machine.video);
  EXPECT_TRUE(At(screen, 0, 0).blink);
  EXPECT_EQ(At(screen, 0, 0).background, kBlue);
  EXPECT_EQ(At(screen, 1, 0).character, U' ');
}

TEST_F(ScreenComposerTest, TheCursorShowsOnlyWhenShapedAndOnTheScreen) {
  machine.video.SetCursorShape(13, 14);
  machine.video.SetCursor(5, 24);
  EXPECT_EQ(host::ScreenComposer::Cursor(machine.video), (host::TerminalCursor{true, 5, 24}));
  machine.video.SetCursor(0, 25);  // parked below the screen to hide it
  EXPECT_FALSE(host::ScreenComposer::Cursor(machine.video).visible);
  machine.video.SetCursor(5, 5);
  machine.video.SetCursorShape(0x20, 0);
  EXPECT_FALSE(host::ScreenComposer::Cursor(machine.video).visible);
}

}  // namespace
