#include "host/terminal/screen.h"

#include <gtest/gtest.h>

#include "host/terminal/light.h"
#include "host/terminal/symbol_shapes.h"
#include "picture/font_control.h"
#include "support/machine_fixture.h"

namespace {

using host::SymbolColours;
using host::TerminalCell;
using platform::Rgb;

constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{170, 170, 170};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{170, 0, 0};
constexpr Rgb kYellow{255, 255, 85};

class ScreenComposerTest : public MachineTest {
 protected:
  void Put(int column, int row, std::uint8_t code, std::uint8_t attribute) {
    machine.WriteTextCell(column, row, static_cast<std::uint16_t>(attribute << 8 | code));
  }
  void SetPictureGlyph(std::uint8_t code, const host::Glyph& glyph) {
    std::copy(glyph.begin(), glyph.end(), machine.video.Block(1).begin() + code * 32);
  }
  static const TerminalCell& At(const host::TerminalScreen& screen, int column, int row) {
    return screen[row * 80 + column];
  }
  // The colour of a pixel of the cell as the terminal draws it.
  static Rgb Pixel(const TerminalCell& cell, int x, int y) {
    const auto shape = host::SymbolShape(cell.character);
    EXPECT_TRUE(shape) << std::hex << static_cast<std::uint32_t>(cell.character);
    const bool inked = shape && ((*shape)[y] & (0x80 >> x)) != 0;
    return inked ? cell.foreground : cell.background;
  }
};

TEST_F(ScreenComposerTest, TextCellsShowTheirCharactersInTheirColours) {
  Put(0, 0, 0x92, 0x07);  // Т
  Put(1, 0, 0xCD, 0x1F);  // ═
  for (SymbolColours colours : {SymbolColours::Mixed, SymbolColours::AttributeOnly}) {
    host::ScreenComposer composer(colours);
    const host::TerminalScreen screen = composer.Compose(machine.video);
    EXPECT_EQ(At(screen, 0, 0), (TerminalCell{U'Т', kGrey, kBlack, false}));
    EXPECT_EQ(At(screen, 1, 0), (TerminalCell{U'═', kWhite, kBlue, false}));
    EXPECT_EQ(At(screen, 2, 0), (TerminalCell{U' ', kGrey, kBlack, false}));
  }
}

TEST_F(ScreenComposerTest, PictureCellsThatASymbolDrawsShowTheirPixelsInTheCellsColours) {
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
  for (SymbolColours colours : {SymbolColours::Mixed, SymbolColours::AttributeOnly}) {
    host::ScreenComposer composer(colours);
    const host::TerminalScreen screen = composer.Compose(machine.video);
    for (int column : {10, 11}) {
      const host::Glyph& glyph = column == 10 ? lowerHalf : mostlyLit;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          const bool lit = (glyph[y] & (0x80 >> x)) != 0;
          ASSERT_EQ(Pixel(At(screen, column, 5), x, y), lit ? kWhite : kBlue) << column;
        }
      }
    }
  }
}

TEST_F(ScreenComposerTest, ADitheredCellShowsItsToneInMixesOfEachCellsColours) {
  // Half the pixels lit: the cell's light is halfway between its colours'
  // light, whichever colours the cell has; the glyph is matched once.
  picture::EnterPictureMode();
  host::Glyph checkerboard;
  for (int line = 0; line < 16; ++line) checkerboard[line] = line % 2 == 0 ? 0xCC : 0x33;
  SetPictureGlyph(1, checkerboard);
  Put(10, 5, 1, 0x1F);
  Put(11, 5, 1, 0x4E);  // yellow on red
  host::ScreenComposer composer(SymbolColours::Mixed);
  const host::TerminalScreen screen = composer.Compose(machine.video);
  struct Case {
    int column;
    Rgb foreground, background;
  };
  for (const Case& c : {Case{10, kWhite, kBlue}, Case{11, kYellow, kRed}}) {
    const TerminalCell& cell = At(screen, c.column, 5);
    EXPECT_NE(cell.foreground, c.foreground);
    EXPECT_NE(cell.background, c.background);
    for (auto channel : {&Rgb::r, &Rgb::g, &Rgb::b}) {
      float light = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) light += host::LightOf(Pixel(cell, x, y).*channel) / 128;
      }
      const float middle =
          (host::LightOf(c.foreground.*channel) + host::LightOf(c.background.*channel)) / 2;
      EXPECT_NEAR(light, middle, 0.02f) << c.column;
    }
  }
}

TEST_F(ScreenComposerTest, WithoutMixedColoursEveryCellKeepsItsAttributesColours) {
  picture::EnterPictureMode();
  for (int code = 0; code < 40; ++code) {
    host::Glyph glyph;
    for (int line = 0; line < 16; ++line)
      glyph[line] = static_cast<std::uint8_t>((code * 37 + line * 91) * (line % 3 + code % 5));
    SetPictureGlyph(static_cast<std::uint8_t>(code + 1), glyph);
    Put(code, 5, static_cast<std::uint8_t>(code + 1), code % 2 == 0 ? 0x1F : 0x4E);
  }
  host::ScreenComposer composer(SymbolColours::AttributeOnly);
  const host::TerminalScreen screen = composer.Compose(machine.video);
  for (int column = 0; column < 40; ++column) {
    const TerminalCell& cell = At(screen, column, 5);
    const Rgb foreground = column % 2 == 0 ? kWhite : kYellow;
    const Rgb background = column % 2 == 0 ? kBlue : kRed;
    for (Rgb colour : {cell.foreground, cell.background})
      EXPECT_TRUE(colour == foreground || colour == background) << column;
  }
}

TEST_F(ScreenComposerTest, BlinkingCellsBlinkAndInvisibleInkIsABlank) {
  Put(0, 0, 'A', 0x9E);
  Put(1, 0, 'B', 0x11);
  host::ScreenComposer composer;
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
