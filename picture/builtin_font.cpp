#include "picture/builtin_font.h"

#include <algorithm>
#include <array>

#include "platform/program_end.h"

namespace picture {

namespace {

constexpr std::uint8_t kMarkerByte = 0x55;
constexpr std::size_t kMarkerLength = 5;

// The first entry byte is a 55h on purpose: the search must not take a lone
// 55h for the start of the marker.
constexpr std::array<std::uint8_t, 10> kEntryBytes = {0x55, 0xAA, 'P', 'T',  'F',
                                                      'O',  'N',  'T', 0x08, 0x10};
constexpr std::array<std::uint8_t, kBuiltinFontBytes> kGlyphs = {
#include "picture/builtin_font_glyphs.inc"
};
constexpr std::array<std::uint8_t, 3> kClosingBytes = {0x00, 0xAA, 0x55};

constexpr std::size_t kHolderSize =
    kEntryBytes.size() + kMarkerLength + kGlyphs.size() + kClosingBytes.size();

consteval std::array<std::uint8_t, kHolderSize> MakeHolder() {
  std::array<std::uint8_t, kHolderSize> holder{};
  auto at = std::copy(kEntryBytes.begin(), kEntryBytes.end(), holder.begin());
  at = std::fill_n(at, kMarkerLength, kMarkerByte);
  at = std::copy(kGlyphs.begin(), kGlyphs.end(), at);
  std::copy(kClosingBytes.begin(), kClosingBytes.end(), at);
  return holder;
}

constexpr std::array<std::uint8_t, kHolderSize> kFontHolder = MakeHolder();

}  // namespace

std::span<const std::uint8_t> FontHolder() {
  return kFontHolder;
}

std::optional<std::size_t> FindFontMarker(std::span<const std::uint8_t> holder) {
  const std::size_t limit = std::min(holder.size(), kFontSearchLimit);
  std::size_t run = 0;
  for (std::size_t offset = 0; offset < limit; ++offset) {
    run = holder[offset] == kMarkerByte ? run + 1 : 0;
    if (run == kMarkerLength) return offset + 1;
  }
  return std::nullopt;
}

const std::uint8_t* FindMarkedTable(std::span<const std::uint8_t> holder) {
  const std::optional<std::size_t> offset = FindFontMarker(holder);
  if (!offset) platform::Halt(1);
  return holder.data() + *offset;
}

const std::uint8_t* FindBuiltinFont() {
  return FindMarkedTable(FontHolder());
}

}  // namespace picture
