#include "host/script/vga_state.h"

namespace host {

namespace {

void AppendHex(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

void AppendBlock(std::string& out, const platform::FontBlock& block) {
  out += '"';
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (int line = 0; line < platform::kGlyphHeight; ++line) {
      AppendHex(out, block[glyph * platform::kGlyphSlotBytes + line]);
    }
  }
  out += '"';
}

}  // namespace

std::string VgaStateJson(const platform::VideoAdapter& video) {
  std::string out = "{\n  \"palette\": [";
  const auto& palette = video.Palette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (i != 0) out += ", ";
    out += std::to_string(palette[i]);
  }
  out += "],\n  \"fontSelect\": " + std::to_string(video.MapSelect());
  out += ",\n  \"cursor\": [" + std::to_string(video.CursorColumn() + 1) + ", " +
         std::to_string(video.CursorRow() + 1) + "]";
  out += ",\n  \"blocks\": [\n";
  for (int block = 0; block < 4; ++block) {
    out += "    ";
    AppendBlock(out, video.Block(block));
    out += block < 3 ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace host
