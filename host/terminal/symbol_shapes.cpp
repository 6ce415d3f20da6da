#include "host/terminal/symbol_shapes.h"

#include <array>

namespace host {

namespace {

constexpr std::uint8_t kFullLine = 0xFF;
constexpr std::uint8_t kLeftHalf = 0xF0;
constexpr std::uint8_t kRightHalf = 0x0F;
constexpr int kLines = 16;

void Fill(Glyph& glyph, int first, int end, std::uint8_t bits) {
  for (int line = first; line < end; ++line) glyph[line] |= bits;
}

std::optional<Glyph> BlockElement(char32_t c) {
  Glyph glyph{};
  if (c == U'▀') {
    Fill(glyph, 0, 8, kFullLine);
  } else if (c >= U'▁' && c <= U'█') {  // lower eighths up to the full block
    Fill(glyph, kLines - 2 * static_cast<int>(c - U'▀'), kLines, kFullLine);
  } else if (c >= U'▉' && c <= U'▏') {  // left seven eighths down to one eighth
    const int columns = 8 - static_cast<int>(c - U'█');
    Fill(glyph, 0, kLines, static_cast<std::uint8_t>(kFullLine << (8 - columns)));
  } else if (c == U'▐') {
    Fill(glyph, 0, kLines, kRightHalf);
  } else if (c == U'▔') {
    Fill(glyph, 0, 2, kFullLine);
  } else if (c == U'▕') {
    Fill(glyph, 0, kLines, 0x01);
  } else if (c >= U'▖' && c <= U'▟') {
    // Quadrants as bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
    constexpr std::array<int, 10> kQuadrants = {4,         8,         1, 1 | 4 | 8, 1 | 8,
                                                1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4,     2 | 4 | 8};
    const int quadrants = kQuadrants[c - U'▖'];
    if ((quadrants & 1) != 0) Fill(glyph, 0, 8, kLeftHalf);
    if ((quadrants & 2) != 0) Fill(glyph, 0, 8, kRightHalf);
    if ((quadrants & 4) != 0) Fill(glyph, 8, kLines, kLeftHalf);
    if ((quadrants & 8) != 0) Fill(glyph, 8, kLines, kRightHalf);
  } else {
    return std::nullopt;
  }
  return glyph;
}

constexpr char32_t kFirstSextant = 0x1FB00;
constexpr char32_t kLastSextant = 0x1FB3B;

// Sextant pieces as bits, two per row (left then right), top row first. The
// block misses the patterns that are halves or full (21, 42, 63).
Glyph Sextant(char32_t c) {
  int pieces = static_cast<int>(c - kFirstSextant) + 1;
  if (pieces >= 21) ++pieces;
  if (pieces >= 42) ++pieces;
  constexpr std::array<int, 4> kRowStarts = {0, 5, 11, kLines};
  Glyph glyph{};
  for (int row = 0; row < 3; ++row) {
    if ((pieces & (1 << (2 * row))) != 0)
      Fill(glyph, kRowStarts[row], kRowStarts[row + 1], kLeftHalf);
    if ((pieces & (2 << (2 * row))) != 0)
      Fill(glyph, kRowStarts[row], kRowStarts[row + 1], kRightHalf);
  }
  return glyph;
}

constexpr char32_t kFirstBraille = 0x2800;
constexpr char32_t kLastBraille = 0x28FF;

Glyph Braille(char32_t c) {
  // Dots 1-8 in Unicode order: row and column of each.
  constexpr std::array<int, 8> kDotRow = {0, 1, 2, 0, 1, 2, 3, 3};
  constexpr std::array<int, 8> kDotColumn = {0, 0, 0, 1, 1, 1, 0, 1};
  const auto dots = static_cast<unsigned>(c - kFirstBraille);
  Glyph glyph{};
  for (int dot = 0; dot < 8; ++dot) {
    if ((dots & (1u << dot)) == 0) continue;
    const std::uint8_t bits = kDotColumn[dot] == 0 ? 0x60 : 0x06;
    Fill(glyph, kDotRow[dot] * 4 + 1, kDotRow[dot] * 4 + 3, bits);
  }
  return glyph;
}

}  // namespace

std::optional<Glyph> SymbolShape(char32_t character) {
  if (character == U' ') return Glyph{};
  if (character >= kFirstSextant && character <= kLastSextant) return Sextant(character);
  if (character >= kFirstBraille && character <= kLastBraille) return Braille(character);
  return BlockElement(character);
}

std::optional<CellShares> SymbolShares(const CellSymbol& symbol) {
  const std::optional<Glyph> shape = SymbolShape(symbol.character);
  if (!shape) return std::nullopt;
  CellShares shares;
  for (int line = 0; line < kLines; ++line) {
    for (int x = 0; x < 8; ++x) {
      const bool inked = ((*shape)[line] & (0x80 >> x)) != 0;
      shares[line * 8 + x] = inked ? symbol.ink : symbol.paper;
    }
  }
  return shares;
}

}  // namespace host
