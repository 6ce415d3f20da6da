#pragma once
// Picks, for glyphs that no font knows, the block, quadrant, sextant or
// braille symbol that looks most like each, with its polarity.

#include <memory>
#include <span>
#include <vector>

#include "host/terminal/symbol_shapes.h"

namespace host {

class SymbolMatcher {
 public:
  SymbolMatcher();
  ~SymbolMatcher();
  SymbolMatcher(const SymbolMatcher&) = delete;
  SymbolMatcher& operator=(const SymbolMatcher&) = delete;

  // One symbol per glyph, in order. Matching many glyphs at once is much
  // cheaper than one at a time.
  std::vector<CellSymbol> Match(std::span<const Glyph> glyphs);

 private:
  struct Symbols;
  std::unique_ptr<Symbols> symbols_;
};

}  // namespace host
