#pragma once
// Picks, for glyphs that no font knows, the block, quadrant, sextant or
// braille symbol and the two colours that look most like each glyph from a
// normal distance: its tone where it is dithered, its lines where it is drawn.

#include <array>
#include <vector>

#include "host/terminal/symbol_shapes.h"

namespace host {

// The colours a picture cell may be drawn in.
enum class SymbolColours {
  // Any mix of the cell's two colours: a terminal with true colour or 256.
  Mixed,
  // The cell's own two colours only: a terminal with 16 colours or 2.
  AttributeOnly,
};

// The symbols beyond the block elements a terminal's font is trusted with:
// braille (in most monospace fonts) and sextants (in few; some terminals
// draw them themselves).
struct SymbolChoice {
  bool braille = true;
  bool sextants = true;
  friend bool operator==(const SymbolChoice&, const SymbolChoice&) = default;
};

class SymbolMatcher {
 public:
  explicit SymbolMatcher(SymbolColours colours = SymbolColours::Mixed,
                         SymbolChoice choice = SymbolChoice{});

  CellSymbol Match(const Glyph& glyph) const;

 private:
  static constexpr int kWidth = 8, kHeight = 16, kPixels = kWidth * kHeight;
  // Pixels of a cell lie up to this far apart, either way.
  static constexpr int kOffsetsAcross = 2 * kWidth - 1, kOffsetsDown = 2 * kHeight - 1;
  struct Symbol {
    char32_t character;
    std::array<float, kPixels> inked;  // 1 where the symbol has ink
    // The error's terms for ink-ink, ink-blank and blank-blank pixel pairs.
    float inkInk, inkBlank, blankBlank;
  };

  // Where weights_ holds the weight the error gives a pair of pixels this far apart.
  static int WeightIndex(int dx, int dy) {
    return (dy + kHeight - 1) * kOffsetsAcross + dx + kWidth - 1;
  }
  // The error's weights summed over the glyph's lit pixels, at each pixel.
  std::array<float, kPixels> Pull(const Glyph& glyph) const;

  SymbolColours colours_;
  std::array<float, kOffsetsAcross * kOffsetsDown> weights_;
  std::array<float, kPixels> pullOfAll_;
  float total_ = 0;
  std::vector<Symbol> symbols_;
};

}  // namespace host
