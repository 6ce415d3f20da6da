#include <gtest/gtest.h>

#include <random>

#include "host/terminal/symbol_matcher.h"
#include "host/terminal/symbol_shapes.h"

namespace {

using host::CellSymbol;
using host::Glyph;
using host::PixelError;
using host::SymbolShape;

Glyph Lines(std::uint8_t top, int topLines, std::uint8_t rest) {
  Glyph glyph;
  for (int line = 0; line < 16; ++line) glyph[line] = line < topLines ? top : rest;
  return glyph;
}

Glyph Inverted(Glyph glyph) {
  for (auto& line : glyph) line = static_cast<std::uint8_t>(~line);
  return glyph;
}

TEST(SymbolShapeTest, DrawsBlocksSextantsAndBrailleInAnEightBySixteenCell) {
  struct Case {
    char32_t symbol;
    Glyph expected;
  };
  Glyph braille{};  // dots 1 and 8: upper left and lower right
  braille[1] = braille[2] = 0x60;
  braille[13] = braille[14] = 0x06;
  const Case cases[] = {
      {U' ', Glyph{}},
      {U'█', Lines(0xFF, 16, 0xFF)},
      {U'▀', Lines(0xFF, 8, 0x00)},
      {U'▂', Lines(0x00, 12, 0xFF)},
      {U'▎', Lines(0xC0, 16, 0xC0)},
      {U'▐', Lines(0x0F, 16, 0x0F)},
      {U'▚', Lines(0xF0, 8, 0x0F)},
      {U'\U0001FB00', Lines(0xF0, 5, 0x00)},  // upper left sextant
      {U'\U0001FB3B', Lines(0x0F, 5, 0xFF)},  // all but the upper left
      {U'\u2881', braille},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SymbolShape(c.symbol), c.expected)
        << std::hex << static_cast<std::uint32_t>(c.symbol);
  EXPECT_EQ(SymbolShape(U'A'), std::nullopt);
  EXPECT_EQ(SymbolShape(U'░'), std::nullopt);
}

TEST(PixelErrorTest, CountsDifferingPixelsUnderThePolarity) {
  const Glyph top = Lines(0xFF, 8, 0x00);
  EXPECT_EQ(PixelError(top, {U'▀', false}), 0);
  EXPECT_EQ(PixelError(top, {U'▄', true}), 0);
  EXPECT_EQ(PixelError(top, {U'▄', false}), 128);
  EXPECT_EQ(PixelError(top, {U'█', false}), 64);
  EXPECT_EQ(PixelError(top, {U'A', false}), 128);
}

TEST(SymbolMatcherTest, ShapesThatASymbolDrawsExactlyAreMatchedExactly) {
  host::SymbolMatcher matcher;
  const std::vector<Glyph> glyphs = {
      Lines(0xFF, 8, 0x00),            // upper half
      Lines(0x00, 8, 0xFF),            // lower half
      Lines(0xF0, 16, 0xF0),           // left half
      Lines(0xF0, 8, 0x0F),            // diagonal quadrants
      Inverted(Lines(0xF0, 8, 0x00)),  // all but a quadrant: mostly lit
      Lines(0x0F, 5, 0x00),            // upper right sextant
      Glyph{},
      Lines(0xFF, 16, 0xFF),
  };
  const std::vector<CellSymbol> symbols = matcher.Match(glyphs);
  ASSERT_EQ(symbols.size(), glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(PixelError(glyphs[i], symbols[i]), 0)
        << i << ": U+" << std::hex << static_cast<std::uint32_t>(symbols[i].character)
        << (symbols[i].inverted ? " inverted" : "");
  }
}

TEST(SymbolMatcherTest, PicksThePolarityThatKeepsTheInkOfSparseAndDenseGlyphs) {
  // Random glyphs, as dithered pictures have them: sparse ones are drawn as
  // ink on paper, dense ones inverted; either way the error stays under half.
  std::mt19937 random(1125);
  std::vector<Glyph> glyphs;
  for (int density : {10, 25, 75, 90}) {
    std::bernoulli_distribution lit(density / 100.0);
    for (int n = 0; n < 40; ++n) {
      Glyph glyph{};
      for (auto& line : glyph) {
        for (int x = 0; x < 8; ++x)
          line = static_cast<std::uint8_t>(line << 1 | (lit(random) ? 1 : 0));
      }
      glyphs.push_back(glyph);
    }
  }
  host::SymbolMatcher matcher;
  const std::vector<CellSymbol> symbols = matcher.Match(glyphs);
  ASSERT_EQ(symbols.size(), glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    ASSERT_TRUE(SymbolShape(symbols[i].character))
        << std::hex << static_cast<std::uint32_t>(symbols[i].character);
    const int error = PixelError(glyphs[i], symbols[i]);
    EXPECT_LT(error, 128 - error) << i;
  }
}

}  // namespace
