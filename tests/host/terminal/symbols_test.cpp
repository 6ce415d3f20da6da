#include <gtest/gtest.h>

#include <bit>
#include <numeric>
#include <random>

#include "host/terminal/symbol_matcher.h"
#include "host/terminal/symbol_shapes.h"

namespace {

using host::CellShares;
using host::CellSymbol;
using host::Glyph;
using host::SymbolColours;
using host::SymbolShape;

constexpr SymbolColours kBothColourings[] = {SymbolColours::Mixed, SymbolColours::AttributeOnly};

Glyph Lines(std::uint8_t top, int topLines, std::uint8_t rest) {
  Glyph glyph;
  for (int line = 0; line < 16; ++line) glyph[line] = line < topLines ? top : rest;
  return glyph;
}

Glyph Inverted(Glyph glyph) {
  for (auto& line : glyph) line = static_cast<std::uint8_t>(~line);
  return glyph;
}

// A glyph with each pixel lit by chance, as a dithered picture has them.
Glyph Dithered(double density, std::mt19937& random) {
  std::bernoulli_distribution lit(density);
  Glyph glyph{};
  for (auto& line : glyph) {
    for (int x = 0; x < 8; ++x) line = static_cast<std::uint8_t>(line << 1 | (lit(random) ? 1 : 0));
  }
  return glyph;
}

float LitPixels(const Glyph& glyph) {
  int lit = 0;
  for (std::uint8_t line : glyph) lit += std::popcount(line);
  return static_cast<float>(lit);
}

CellShares Drawn(const CellSymbol& symbol) {
  const auto shares = host::SymbolShares(symbol);
  EXPECT_TRUE(shares) << std::hex << static_cast<std::uint32_t>(symbol.character);
  return shares.value_or(CellShares{});
}

float Light(const CellShares& shares) {
  return std::accumulate(shares.begin(), shares.end(), 0.0f);
}

const char* Name(SymbolColours colours) {
  return colours == SymbolColours::Mixed ? "mixed colours" : "attribute colours";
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

TEST(SymbolSharesTest, DrawsTheInkAndTheBlankInTheirShares) {
  const CellShares shares = Drawn({U'▀', 0.25f, 0.75f});
  EXPECT_EQ(shares[0], 0.25f);
  EXPECT_EQ(shares[7 * 8 + 7], 0.25f);
  EXPECT_EQ(shares[8 * 8], 0.75f);
  EXPECT_EQ(host::SymbolShares({U'A', 1, 0}), std::nullopt);
}

TEST(SymbolMatcherTest, ShapesThatASymbolDrawsExactlyAreMatchedExactly) {
  const std::vector<Glyph> glyphs = {
      Lines(0xFF, 8, 0x00),            // upper half
      Lines(0x00, 8, 0xFF),            // lower half
      Lines(0xF0, 16, 0xF0),           // left half
      Lines(0xF0, 8, 0x0F),            // diagonal quadrants
      Inverted(Lines(0xF0, 8, 0x00)),  // all but a quadrant: mostly lit
      Lines(0x0F, 5, 0x00),            // upper right sextant
      Lines(0x00, 14, 0xFF),           // lower eighth
      Glyph{},
      Lines(0xFF, 16, 0xFF),
  };
  for (SymbolColours colours : kBothColourings) {
    const host::SymbolMatcher matcher(colours);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      const CellShares shares = Drawn(matcher.Match(glyphs[i]));
      for (int p = 0; p < 128; ++p) {
        const bool lit = (glyphs[i][p / 8] & (0x80 >> p % 8)) != 0;
        ASSERT_EQ(shares[p], lit ? 1.0f : 0.0f) << Name(colours) << ", glyph " << i;
      }
    }
  }
}

TEST(SymbolMatcherTest, DitheredGlyphsKeepTheirTone) {
  // The light of the cell, the glyph's lit pixels, stays: exactly enough with
  // mixed colours, near enough by scattered ink with the two colours only.
  std::mt19937 random(1125);
  Glyph checkerboard;
  for (int line = 0; line < 16; ++line) checkerboard[line] = line % 2 == 0 ? 0xAA : 0x55;
  std::vector<Glyph> glyphs = {checkerboard};
  for (double density : {0.1, 0.25, 0.5, 0.75}) {
    for (int n = 0; n < 10; ++n) glyphs.push_back(Dithered(density, random));
  }
  for (SymbolColours colours : kBothColourings) {
    const host::SymbolMatcher matcher(colours);
    const float tolerance = colours == SymbolColours::Mixed ? 4.0f : 16.0f;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_NEAR(Light(Drawn(matcher.Match(glyphs[i]))), LitPixels(glyphs[i]), tolerance)
          << Name(colours) << ", glyph " << i;
    }
  }
}

TEST(SymbolMatcherTest, OnePixelLinesStayWhereTheyAre) {
  // Most of a thin line's light stays near it, and the line stands out from
  // the cell around it.
  struct Case {
    const char* name;
    Glyph glyph;
    int along;  // 0: a row, 1: a column
    int at;
  };
  std::vector<Case> cases;
  for (int row : {0, 3, 7, 10, 15}) {
    Glyph glyph{};
    glyph[row] = 0xFF;
    cases.push_back({"row", glyph, 0, row});
  }
  for (int column : {0, 2, 5}) {
    cases.push_back({"column", Lines(static_cast<std::uint8_t>(0x80 >> column), 16, 0), 1, column});
  }
  for (SymbolColours colours : kBothColourings) {
    const host::SymbolMatcher matcher(colours);
    for (const Case& c : cases) {
      const CellShares shares = Drawn(matcher.Match(c.glyph));
      float near = 0, far = 0, peak = 0;
      for (int p = 0; p < 128; ++p) {
        const int distance = std::abs((c.along == 0 ? p / 8 : p % 8) - c.at);
        (distance <= (c.along == 0 ? 3 : 2) ? near : far) += shares[p];
        peak = std::max(peak, shares[p]);
      }
      const std::string where =
          std::string(Name(colours)) + ", " + c.name + " " + std::to_string(c.at);
      EXPECT_NEAR(near + far, LitPixels(c.glyph), 0.35f * LitPixels(c.glyph)) << where;
      EXPECT_GE(near, 3 * far) << where;
      EXPECT_GE(peak, 0.15f) << where;
    }
  }
}

}  // namespace
