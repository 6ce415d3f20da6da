#pragma once
// A 1-bit picture cut into 8x16 cells, one glyph per cell, and the character
// codes that print it row by row.
//
// Picture file: width and height in pixels (16-bit little-endian each), then
// the scan lines top to bottom, ceil(width / 8) bytes each, bit 7 leftmost,
// 1 = lit.

#include <cstdint>

#include "platform/fixed_text.h"
#include "platform/video_adapter.h"

namespace picture {

inline constexpr std::uint16_t kMaxPictureFileSize = 4100;
inline constexpr int kMaxCode = 255;

struct TextPictureState {
  platform::GlyphTable PictureFont{};
  std::uint8_t CellRows = 0;
  std::uint16_t CellColumns = 0;
  // The highest code whose glyph fits the table at the cell height last used.
  std::uint8_t HighestCode = 255;
};

// The unit's state, one for the program.
TextPictureState& PictureState();

void BuildPictureFont(const std::uint8_t* picture, std::uint16_t size, std::uint8_t cellHeight,
                      std::uint8_t fill);
std::uint16_t PictureRows();
platform::Text255 PictureRowText(std::uint16_t row);

// Start-up step of the slicing half of the unit: no picture.
void InitPictureFont();

}  // namespace picture
