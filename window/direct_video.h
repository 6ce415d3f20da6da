#pragma once
// The direct video layer: cells moved between buffers and text memory,
// relative to the console's active rectangle, never through the BIOS.

#include <cstdint>
#include <span>
#include <string_view>

namespace window {

// Copies the active rectangle's cells into buffer, rows packed without gaps;
// rows that do not fit in the buffer whole are left out.
void VideoSaveRect(std::span<std::uint8_t> buffer);
// The reverse copy, buffer to text memory, of the rows the buffer holds.
void VideoRestoreRect(std::span<const std::uint8_t> buffer);
void VideoFillRect(std::uint8_t ch, std::uint8_t attr);
// width * height * 2 of the active rectangle.
std::uint16_t VideoRectBytes();

// Positions are 1-based within the active rectangle; the output is cut at its
// right edge and never wraps.
void VideoWriteAt(std::uint8_t col, std::uint8_t row, std::string_view s, std::uint8_t attr);
void VideoFillAt(std::uint8_t col, std::uint8_t row, std::uint8_t count, std::uint8_t ch,
                 std::uint8_t attr);

}  // namespace window
