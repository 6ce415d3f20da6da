#include "picture/picture_font.h"

#include <algorithm>

#include "platform/machine.h"

namespace picture {

// A picture can need more cells than the 255 character codes, more cell rows
// than the 8-bit row count holds, or offsets past 16 bits. The rule here: the
// row count is capped at 255, cells numbered past 255 get no glyph, and row
// texts stop at code 255, so every code that is printed has its glyph and
// nothing is written outside the table. Offsets are computed in 64 bits.

TextPictureState& PictureState() {
  return platform::CurrentMachine().units.Get<TextPictureState>();
}

void InitPictureFont() {
  PictureState() = TextPictureState{};
}

void BuildPictureFont(const std::uint8_t* picture, std::uint16_t size, std::uint8_t cellHeight,
                      std::uint8_t fill) {
  if (size < 4 || size > kMaxPictureFileSize || cellHeight == 0) return;
  TextPictureState& state = PictureState();
  state.CellRows = 0;
  state.CellColumns = 0;
  state.PictureFont.fill(fill);

  const std::uint16_t width = static_cast<std::uint16_t>(picture[0] | (picture[1] << 8));
  const std::uint16_t height = static_cast<std::uint16_t>(picture[2] | (picture[3] << 8));
  const std::uint16_t columns = static_cast<std::uint16_t>(width / 8 + (width % 8 != 0 ? 1 : 0));
  const int rows = height / cellHeight + (height % cellHeight != 0 ? 1 : 0);
  state.CellColumns = columns;
  state.CellRows = static_cast<std::uint8_t>(std::min(rows, kMaxCode));

  const std::uint64_t dataLength = size - 4u;
  const std::size_t glyphsInTable = state.PictureFont.size() / cellHeight;
  state.HighestCode = static_cast<std::uint8_t>(std::min<std::size_t>(glyphsInTable - 1, kMaxCode));
  for (std::uint64_t r = 1; r <= state.CellRows; ++r) {
    for (std::uint64_t c = 1; c <= columns; ++c) {
      const std::uint64_t n = (r - 1) * columns + c;
      if (n > state.HighestCode) return;
      for (std::uint64_t k = 1; k <= cellHeight; ++k) {
        const std::uint64_t s = ((r - 1) * cellHeight + (k - 1)) * columns + c;
        if (s <= dataLength)
          state.PictureFont[static_cast<std::size_t>(n * cellHeight + (k - 1))] = picture[3 + s];
      }
    }
  }
}

std::uint16_t PictureRows() {
  return PictureState().CellRows;
}

platform::Text255 PictureRowText(std::uint16_t row) {
  const TextPictureState& state = PictureState();
  platform::Text255 text;
  if (row == 0 || row > state.CellRows) return text;
  const std::uint32_t first = (row - 1u) * state.CellColumns + 1;
  const std::uint32_t last =
      std::min<std::uint32_t>(row * std::uint32_t{state.CellColumns}, state.HighestCode);
  for (std::uint32_t code = first; code <= last; ++code)
    text.Append(static_cast<std::uint8_t>(code));
  return text;
}

}  // namespace picture
