#pragma once
// The symbols a picture cell is drawn with, and their shapes as a terminal
// draws them in an 8x16 cell: block elements (halves, eighths, quadrants),
// sextants and braille.

#include <optional>

#include "host/terminal/glyphs.h"

namespace host {

// A symbol standing for a glyph. Inverted: the symbol's ink takes the cell's
// background colour and its blank the foreground, so the glyph's lit pixels
// stay in the foreground colour either way.
struct CellSymbol {
  char32_t character = U' ';
  bool inverted = false;
  friend bool operator==(const CellSymbol&, const CellSymbol&) = default;
};

// The ink of a symbol at 8x16, lit bits for inked pixels; empty for a
// character that is none of these symbols. Sextant rows are 5, 6 and 5 lines
// high; a braille dot is 2x2 pixels in the middle of its 4x4 quarter-column.
std::optional<Glyph> SymbolShape(char32_t character);

// The pixels (of 128) in which the symbol, drawn with its polarity, differs
// from the glyph; 128 for a character without a known shape.
int PixelError(const Glyph& glyph, const CellSymbol& symbol);

}  // namespace host
