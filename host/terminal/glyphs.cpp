#include "host/terminal/glyphs.h"

#include <algorithm>
#include <cstring>

#include "picture/builtin_font.h"
#include "platform/adapter_font.h"
#include "platform/cp866.h"

namespace host {

namespace {

constexpr std::uint8_t kFirstBuiltinDifference = 0xF2;
constexpr std::array<char32_t, 13> kBuiltinUpperCodes = {
    U'Ґ', U'ґ', U'Є', U'є', U'І', U'і', U'Ї', U'ї', U'·', U'√', U'№', U'¤', U'■',
};

char32_t AdapterFontCharacter(std::uint8_t code) {
  return platform::kCp866ToUnicode[code];
}

const std::uint8_t* GlyphOf(const std::uint8_t* glyphs, std::uint8_t code) {
  return glyphs + code * platform::kGlyphHeight;
}

bool SameGlyph(const std::uint8_t* a, const Glyph& b) {
  return std::memcmp(a, b.data(), b.size()) == 0;
}

}  // namespace

std::size_t GlyphHash::operator()(const Glyph& glyph) const {
  std::uint64_t low = 0, high = 0;
  std::memcpy(&low, glyph.data(), 8);
  std::memcpy(&high, glyph.data() + 8, 8);
  // Two rounds of a multiplicative mix: glyphs differ in few bits.
  std::uint64_t h = (low ^ (high * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 31;
  return static_cast<std::size_t>(h * 0x94D049BB133111EBull);
}

Glyph GlyphAt(const std::uint8_t* block, std::uint8_t code) {
  Glyph glyph;
  std::memcpy(glyph.data(), block + code * platform::kGlyphSlotBytes, glyph.size());
  return glyph;
}

char32_t BuiltinFontCharacter(std::uint8_t code) {
  if (code >= kFirstBuiltinDifference &&
      code < kFirstBuiltinDifference + kBuiltinUpperCodes.size()) {
    return kBuiltinUpperCodes[code - kFirstBuiltinDifference];
  }
  return platform::kCp866ToUnicode[code];
}

GlyphCatalogue::GlyphCatalogue()
    : adapterFont_(platform::kAdapterFont.data()), builtinFont_(picture::FindBuiltinFont()) {
  Learn(adapterFont_, AdapterFontCharacter);
  Learn(builtinFont_, BuiltinFontCharacter);
}

void GlyphCatalogue::Learn(const std::uint8_t* glyphs, char32_t (*character)(std::uint8_t)) {
  // Among codes that share a glyph the printable ones come first, so a blank
  // is a space and a bar is a box-drawing piece rather than a PC symbol.
  auto learn = [&](int code) {
    Glyph glyph;
    std::memcpy(glyph.data(), GlyphOf(glyphs, static_cast<std::uint8_t>(code)), glyph.size());
    known_.emplace(glyph, character(static_cast<std::uint8_t>(code)));
  };
  for (int code = 0x20; code <= 0xFF; ++code) learn(code);
  for (int code = 0x01; code < 0x20; ++code) learn(code);
}

std::optional<char32_t> GlyphCatalogue::Character(std::uint8_t code, const Glyph& glyph) const {
  if (SameGlyph(GlyphOf(adapterFont_, code), glyph)) return AdapterFontCharacter(code);
  if (SameGlyph(GlyphOf(builtinFont_, code), glyph)) return BuiltinFontCharacter(code);
  const auto found = known_.find(glyph);
  if (found == known_.end()) return std::nullopt;
  return found->second;
}

}  // namespace host
