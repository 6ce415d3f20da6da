#include "host/terminal/glyphs.h"

#include <gtest/gtest.h>

#include "picture/builtin_font.h"
#include "platform/adapter_font.h"

namespace {

using host::Glyph;
using host::GlyphCatalogue;

Glyph FromTable(const std::uint8_t* table, std::uint8_t code) {
  Glyph glyph;
  std::copy_n(table + code * 16, 16, glyph.begin());
  return glyph;
}

Glyph AdapterGlyph(std::uint8_t code) {
  return FromTable(platform::kAdapterFont.data(), code);
}
Glyph BuiltinGlyph(std::uint8_t code) {
  return FromTable(picture::FindBuiltinFont(), code);
}

TEST(GlyphCatalogueTest, AdapterGlyphsShowTheirCp866Character) {
  const GlyphCatalogue catalogue;
  struct Case {
    std::uint8_t code;
    char32_t expected;
  };
  // Cyrillic А looks like Latin A; the cell's own code decides.
  const Case cases[] = {{'A', U'A'},  {0x80, U'А'}, {0x92, U'Т'}, {0xDB, U'█'}, {0xCD, U'═'},
                        {0x1A, U'→'}, {0x18, U'↑'}, {0xF2, U'Є'}, {0xFC, U'№'}, {0x00, U' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(catalogue.Character(c.code, AdapterGlyph(c.code)), c.expected) << int{c.code};
  }
}

TEST(GlyphCatalogueTest, BuiltinGlyphsShowTheirOwnCodePage) {
  const GlyphCatalogue catalogue;
  struct Case {
    std::uint8_t code;
    char32_t expected;
  };
  const Case cases[] = {{0xF2, U'Ґ'}, {0xF3, U'ґ'}, {0xF6, U'І'}, {0xF9, U'ї'},
                        {0xFC, U'№'}, {0xFE, U'■'}, {0x8E, U'О'}, {'z', U'z'}};
  for (const Case& c : cases) {
    EXPECT_EQ(catalogue.Character(c.code, BuiltinGlyph(c.code)), c.expected) << int{c.code};
  }
}

TEST(GlyphCatalogueTest, AGlyphUnderAnotherCodeIsStillItsCharacter) {
  const GlyphCatalogue catalogue;
  // A picture cell that happens to be a full block or a letter shows as one.
  EXPECT_EQ(catalogue.Character(0x05, AdapterGlyph(0xDB)), U'█');
  EXPECT_EQ(catalogue.Character(0x05, AdapterGlyph(0x86)), U'Ж');
  EXPECT_EQ(catalogue.Character(0x05, Glyph{}), U' ');
  EXPECT_EQ(catalogue.Character(0x41, BuiltinGlyph(0xF2)), U'Ґ');
}

TEST(GlyphCatalogueTest, APictureGlyphIsUnknown) {
  const GlyphCatalogue catalogue;
  Glyph diagonal{};
  for (int line = 0; line < 16; ++line)
    diagonal[line] = static_cast<std::uint8_t>(0x80 >> (line / 2));
  EXPECT_EQ(catalogue.Character(0x05, diagonal), std::nullopt);
}

}  // namespace
