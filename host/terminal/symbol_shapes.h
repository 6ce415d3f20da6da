#pragma once
// The symbols a picture cell is drawn with, and their shapes as a terminal
// draws them in an 8x16 cell: block elements (halves, eighths, quadrants),
// sextants and braille.

#include <array>
#include <optional>

#include "host/terminal/glyphs.h"

namespace host {

// A symbol standing for a glyph, with the colours of its ink and of its blank:
// each a share, in light, of the cell's foreground colour mixed into its
// background colour (0 the background, 1 the foreground). A known character
// is drawn as ink 1 on paper 0: the cell's own colours.
struct CellSymbol {
  char32_t character = U' ';
  float ink = 1;
  float paper = 0;
  friend bool operator==(const CellSymbol&, const CellSymbol&) = default;
};

// The ink of a symbol at 8x16, lit bits for inked pixels; empty for a
// character that is none of these symbols. Sextant rows are 5, 6 and 5 lines
// high; a braille dot is 2x2 pixels in the middle of its 4x4 quarter-column.
std::optional<Glyph> SymbolShape(char32_t character);

// The 8x16 pixels of a cell as the symbol draws them, row by row, each as the
// share of the foreground colour; empty for a character without a known shape.
using CellShares = std::array<float, 128>;
std::optional<CellShares> SymbolShares(const CellSymbol& symbol);

}  // namespace host
