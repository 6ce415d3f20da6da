#pragma once
// The adapter's text screen as pixels: one pure function of the adapter state
// and the virtual time (for blink and the cursor), shared by every frontend
// that shows pixels and by PNG snapshots.

#include <array>
#include <cstdint>
#include <span>

#include "platform/video_adapter.h"

namespace host {

struct FrameSize {
  int width = 0;
  int height = 0;
};

// 720x400 for 9-dot cells, 640x400 for 8-dot cells (any dots but 8 means 9).
FrameSize RenderedSize(int dots);

// Blink phases of a 70 Hz VGA: characters have a period of 32 frames, the
// cursor of 16; both start visible at time 0.
bool BlinkingCharactersShown(std::uint64_t microseconds);
bool CursorShown(std::uint64_t microseconds);
// Whether the cursor can be seen at all: on the screen, switched on, and with
// at least one scan line in the cell.
bool CursorVisible(const platform::VideoAdapter& video);

// Draws the visible text page into pixels: RenderedSize(dots) pixels, row by
// row, each pixel's four bytes in memory R, G, B, A. Draws nothing when the
// buffer is smaller than that. Allocates nothing.
void RenderScreen(const platform::VideoAdapter& video, std::uint64_t microseconds, int dots,
                  std::span<std::uint32_t> pixels);
// The same frame at one byte a pixel, indexOf[n] for a pixel showing
// attribute colour n (video.Colour(n)): an indexed image's rows, unpacked.
void RenderScreenIndexed(const platform::VideoAdapter& video, std::uint64_t microseconds, int dots,
                         std::span<std::uint8_t> pixels,
                         const std::array<std::uint8_t, 16>& indexOf);
// The attribute colours that frame shows, bit n for colour n.
std::uint16_t ColoursShown(const platform::VideoAdapter& video, std::uint64_t microseconds,
                           int dots);

}  // namespace host
