#include "host/render/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host {

namespace {

using platform::kGlyphHeight;
using platform::kGlyphSlotBytes;
using platform::kScreenColumns;
using platform::kScreenRows;

constexpr std::uint64_t kFramesPerSecond = 70;
constexpr std::uint64_t kCharacterBlinkFrames = 32;
constexpr std::uint64_t kCursorBlinkFrames = 16;
constexpr std::uint8_t kCursorOff = 0x20;
constexpr std::uint8_t kScanLineMask = 0x1F;

std::uint64_t FrameNumber(std::uint64_t microseconds) {
  return microseconds / 1'000'000 * kFramesPerSecond +
         microseconds % 1'000'000 * kFramesPerSecond / 1'000'000;
}

bool FirstHalf(std::uint64_t frame, std::uint64_t period) {
  return frame % period < period / 2;
}

std::uint32_t Pack(platform::Rgb colour) {
  const std::array<std::uint8_t, 4> bytes = {colour.r, colour.g, colour.b, 0xFF};
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, bytes.data(), sizeof pixel);
  return pixel;
}

struct CellPaint {
  const std::uint8_t* glyph = nullptr;
  std::uint32_t foreground = 0;
  std::uint32_t background = 0;
  bool lineGraphics = false;
};

struct FrameSetup {
  std::array<std::uint32_t, 16> colours{};
  bool blink = false;
  bool charactersShown = true;
  bool lineGraphics = false;
};

CellPaint PaintOf(const platform::VideoAdapter& video, const FrameSetup& setup, std::uint8_t code,
                  std::uint8_t attribute) {
  CellPaint paint;
  paint.glyph = video.Block(video.BlockFor(attribute)).data() + code * kGlyphSlotBytes;
  const int backIndex = setup.blink ? (attribute >> 4) & 7 : attribute >> 4;
  paint.background = setup.colours[backIndex];
  const bool hidden = setup.blink && (attribute & 0x80) != 0 && !setup.charactersShown;
  paint.foreground = hidden ? paint.background : setup.colours[attribute & 15];
  paint.lineGraphics = setup.lineGraphics && code >= 0xC0 && code <= 0xDF;
  return paint;
}

// For each glyph byte, an all-ones word for each lit pixel: a scan line of a
// cell is then drawn without a branch per pixel.
using PixelMasks = std::array<std::array<std::uint32_t, 8>, 256>;

constexpr PixelMasks MakePixelMasks() {
  PixelMasks masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned x = 0; x < 8; ++x) masks[bits][x] = (bits & (0x80u >> x)) != 0 ? ~0u : 0u;
  }
  return masks;
}

constexpr PixelMasks kPixelMasks = MakePixelMasks();

template <int Dots>
void DrawTextRow(const std::array<CellPaint, kScreenColumns>& cells, int line, std::uint32_t* out) {
  for (const CellPaint& cell : cells) {
    const unsigned bits = cell.glyph[line];
    const std::array<std::uint32_t, 8>& mask = kPixelMasks[bits];
    const std::uint32_t difference = cell.foreground ^ cell.background;
    for (int x = 0; x < 8; ++x) out[x] = cell.background ^ (difference & mask[x]);
    if constexpr (Dots == 9) {
      out[8] = cell.lineGraphics && (bits & 1u) != 0 ? cell.foreground : cell.background;
    }
    out += Dots;
  }
}

template <int Dots>
void DrawPage(const platform::VideoAdapter& video, const FrameSetup& setup,
              const std::array<std::uint8_t, 4000>& page, std::uint32_t* pixels) {
  constexpr int kWidth = kScreenColumns * Dots;
  std::array<CellPaint, kScreenColumns> cells;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int at = (row * kScreenColumns + column) * 2;
      cells[column] = PaintOf(video, setup, page[at], page[at + 1]);
    }
    for (int line = 0; line < kGlyphHeight; ++line) {
      DrawTextRow<Dots>(cells, line, pixels + (row * kGlyphHeight + line) * kWidth);
    }
  }
}

// The cursor is an underline over the whole cell width on its scan lines, in
// the cell's foreground colour.
void DrawCursor(const platform::VideoAdapter& video, const FrameSetup& setup,
                const std::array<std::uint8_t, 4000>& page, int dots, std::uint32_t* pixels) {
  if (!CursorVisible(video)) return;
  const int column = video.CursorColumn();
  const int row = video.CursorRow();
  const int first = video.CursorStart() & kScanLineMask;
  const int last = std::min(video.CursorEnd() & kScanLineMask, kGlyphHeight - 1);
  const std::uint8_t attribute = page[(row * kScreenColumns + column) * 2 + 1];
  const std::uint32_t colour = setup.colours[attribute & 15];
  const int width = kScreenColumns * dots;
  for (int line = first; line <= last; ++line) {
    std::uint32_t* out = pixels + (row * kGlyphHeight + line) * width + column * dots;
    for (int x = 0; x < dots; ++x) out[x] = colour;
  }
}

}  // namespace

FrameSize RenderedSize(int dots) {
  return {kScreenColumns * (dots == 8 ? 8 : 9), kScreenRows * kGlyphHeight};
}

bool BlinkingCharactersShown(std::uint64_t microseconds) {
  return FirstHalf(FrameNumber(microseconds), kCharacterBlinkFrames);
}

bool CursorShown(std::uint64_t microseconds) {
  return FirstHalf(FrameNumber(microseconds), kCursorBlinkFrames);
}

void RenderScreen(const platform::VideoAdapter& video, std::uint64_t microseconds, int dots,
                  std::span<std::uint32_t> pixels) {
  const FrameSize size = RenderedSize(dots);
  if (pixels.size() < static_cast<std::size_t>(size.width) * size.height) return;

  FrameSetup setup;
  for (int i = 0; i < 16; ++i) setup.colours[i] = Pack(video.Colour(i));
  setup.blink = video.BlinkEnabled();
  setup.charactersShown = BlinkingCharactersShown(microseconds);
  setup.lineGraphics = video.LineGraphics();

  const std::array<std::uint8_t, 4000> page = video.Screen();
  if (size.width == kScreenColumns * 8) {
    DrawPage<8>(video, setup, page, pixels.data());
  } else {
    DrawPage<9>(video, setup, page, pixels.data());
  }
  if (CursorShown(microseconds))
    DrawCursor(video, setup, page, size.width / kScreenColumns, pixels.data());
}

bool CursorVisible(const platform::VideoAdapter& video) {
  const int column = video.CursorColumn();
  const int row = video.CursorRow();
  const bool onScreen = column >= 0 && column < kScreenColumns && row >= 0 && row < kScreenRows;
  const int first = video.CursorStart() & kScanLineMask;
  const int last = std::min(video.CursorEnd() & kScanLineMask, kGlyphHeight - 1);
  return onScreen && (video.CursorStart() & kCursorOff) == 0 && first <= last;
}

}  // namespace host
