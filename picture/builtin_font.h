#pragma once
// The program's own 8x16 font (256 glyphs, code page 1125 layout), carried in
// a holder block behind a marker of five 55h bytes, so that it is found
// whatever length the bytes in front of the marker have.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace picture {

inline constexpr std::size_t kBuiltinFontBytes = 256 * 16;
// The search looks at no more than this many bytes from the holder's start.
inline constexpr std::size_t kFontSearchLimit = 254;

// The holder: entry bytes, marker, BuiltinFont, closing bytes.
std::span<const std::uint8_t> FontHolder();

// The offset of the byte after the fifth 55h of the first run of five that
// lies within the search limit; empty when there is none.
std::optional<std::size_t> FindFontMarker(std::span<const std::uint8_t> holder);

// The table behind the holder's marker. Without a marker the program ends
// with exit code 1 and no message.
const std::uint8_t* FindMarkedTable(std::span<const std::uint8_t> holder);

// BuiltinFont: glyph 0, byte 0.
const std::uint8_t* FindBuiltinFont();

}  // namespace picture
