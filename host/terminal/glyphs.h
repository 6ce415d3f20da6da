#pragma once
// Recognising what a text cell shows from its glyph bitmap: a glyph of the
// adapter's font or of the program's built-in font is a known character; any
// other glyph is a piece of a picture.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace host {

// The 16 scan lines of an 8x16 glyph, bit 7 leftmost.
using Glyph = std::array<std::uint8_t, 16>;

struct GlyphHash {
  std::size_t operator()(const Glyph& glyph) const;
};

// A cell's glyph in text-memory terms: 16 bytes of the 32-byte slot of `code`.
Glyph GlyphAt(const std::uint8_t* block, std::uint8_t code);

// The built-in font's code page: CP866 but for F2h-FEh.
char32_t BuiltinFontCharacter(std::uint8_t code);

class GlyphCatalogue {
 public:
  // Knows the adapter font (as CP866) and the built-in font (as its own code page).
  GlyphCatalogue();

  // The character a cell of `code` shows with this glyph. The cell's own code
  // wins over look-alikes elsewhere in the fonts (Latin A and Cyrillic А share
  // a glyph); a glyph moved to another code is still found.
  std::optional<char32_t> Character(std::uint8_t code, const Glyph& glyph) const;

 private:
  void Learn(const std::uint8_t* glyphs, char32_t (*character)(std::uint8_t));

  const std::uint8_t* adapterFont_;
  const std::uint8_t* builtinFont_;
  std::unordered_map<Glyph, char32_t, GlyphHash> known_;
};

}  // namespace host
