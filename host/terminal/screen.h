#pragma once
// The adapter's text screen as terminal cells: each cell one character with
// its colours. Known glyphs become their characters; picture glyphs become
// symbols in colours drawn from the cell's two, matched once per glyph and
// remembered.

#include <array>
#include <bitset>
#include <unordered_map>

#include "host/terminal/colour.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/symbol_matcher.h"

namespace host {

struct TerminalCell {
  char32_t character = U' ';
  platform::Rgb foreground;
  platform::Rgb background;
  bool blink = false;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

using TerminalScreen = std::array<TerminalCell, platform::kScreenColumns * platform::kScreenRows>;

struct TerminalCursor {
  bool visible = false;
  int column = 0, row = 0;  // 0-based
  friend bool operator==(const TerminalCursor&, const TerminalCursor&) = default;
};

using CellMask = std::bitset<platform::kScreenColumns * platform::kScreenRows>;

class ScreenComposer {
 public:
  explicit ScreenComposer(SymbolColours colours = SymbolColours::Mixed,
                          SymbolChoice choice = SymbolChoice{});

  TerminalScreen Compose(const platform::VideoAdapter& video);
  static TerminalCursor Cursor(const platform::VideoAdapter& video);

  // The cells of the last Compose whose glyph no font knows: the picture's.
  const CellMask& PictureCells() const { return pictureCells_; }

  // What a cell of `code` with this glyph shows; a picture glyph not seen
  // before is matched now.
  CellSymbol SymbolFor(std::uint8_t code, const Glyph& glyph);

 private:
  CellSymbol PictureSymbol(const Glyph& glyph);

  GlyphCatalogue catalogue_;
  SymbolMatcher matcher_;
  CellMask pictureCells_;
  std::unordered_map<Glyph, CellSymbol, GlyphHash> pictureSymbols_;
};

}  // namespace host
