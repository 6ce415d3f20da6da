/*
 * Turns the adapter's text page into a frame of pixels, either packed R, G, B, A words or one-byte
 * colour numbers, through one templated path. SetupFor reads the per-frame state once: the 16
 * colours, the blink mode and phase, and line graphics. DrawPage then resolves each row's cells
 * with PaintOf and draws their scan lines with DrawTextRow, using precomputed glyph-byte masks.
 * DrawCursor draws over the cursor's lines last. ColoursShown makes the same paint decisions
 * without drawing, so an indexed image's palette can hold just the colours the frame uses.
 */
#include "host/render/renderer.h"

#include <algorithm>
#include <array>
#include <bit>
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
// A cursor start value with this bit set hides the cursor; its low five bits (kScanLineMask) give
// the first scan line.
constexpr std::uint8_t kCursorOff = 0x20;
constexpr std::uint8_t kScanLineMask = 0x1F;

// Whole seconds and the remainder are scaled apart, so the product cannot overflow for any large
// time: 1,500,000 µs gives 1 * 70 + 500,000 * 70 / 1,000,000 = 105.
std::uint64_t FrameNumber(std::uint64_t microseconds) {
  return microseconds / 1'000'000 * kFramesPerSecond +
         microseconds % 1'000'000 * kFramesPerSecond / 1'000'000;
}

// With period 32, frames 0 to 15 of each period are true and frames 16 to 31 are false.
bool FirstHalf(std::uint64_t frame, std::uint64_t period) {
  return frame % period < period / 2;
}

// Copying the byte array keeps R, G, B, A in memory order on any byte order, and alpha is always
// 0xFF.
std::uint32_t Pack(platform::Rgb colour) {
  const std::array<std::uint8_t, 4> bytes = {colour.r, colour.g, colour.b, 0xFF};
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, bytes.data(), sizeof pixel);
  return pixel;
}

// A pixel is a colour (R, G, B, A bytes) or the number of an attribute colour.
template <typename Pixel>
struct CellPaint {
  const std::uint8_t* glyph = nullptr;
  Pixel foreground = 0;
  Pixel background = 0;
  // Set only for codes 0xC0 to 0xDF when line graphics is on; the 9th column then repeats the 8th
  // dot.
  bool lineGraphics = false;
};

template <typename Pixel>
struct FrameSetup {
  std::array<Pixel, 16> colours{};
  bool blink = false;
  bool charactersShown = true;
  bool lineGraphics = false;
};

// With blink on, attribute bit 7 marks blinking, so the background uses bits 4 to 6 only. In the
// off phase a blinking cell's foreground becomes its background, so the glyph vanishes. Example:
// attribute 0x9E with blink on gives background 1 and foreground 14, or 1 while hidden. The font
// block comes from the attribute through BlockFor.
template <typename Pixel>
CellPaint<Pixel> PaintOf(const platform::VideoAdapter& video, const FrameSetup<Pixel>& setup,
                         std::uint8_t code, std::uint8_t attribute) {
  CellPaint<Pixel> paint;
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

// Bit 7 is the leftmost dot, x = 0: byte 0x81 gives all-ones words at x = 0 and x = 7.
constexpr PixelMasks MakePixelMasks() {
  PixelMasks masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned x = 0; x < 8; ++x) masks[bits][x] = (bits & (0x80u >> x)) != 0 ? ~0u : 0u;
  }
  return masks;
}

constexpr PixelMasks kPixelMasks = MakePixelMasks();

// For each glyph byte, its eight pixels as bytes, 0xFF where lit, in memory
// order: a scan line of a one-byte-a-pixel cell is one 64-bit store.
using ByteMasks = std::array<std::uint64_t, 256>;

// Byte 0x81 gives 0xFF000000000000FF: the low byte is the leftmost dot, which the static_assert
// below requires.
constexpr ByteMasks MakeByteMasks() {
  ByteMasks masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned x = 0; x < 8; ++x) {
      if ((bits & (0x80u >> x)) != 0) masks[bits] |= std::uint64_t{0xFF} << (8 * x);
    }
  }
  return masks;
}

constexpr ByteMasks kByteMasks = MakeByteMasks();
static_assert(std::endian::native == std::endian::little, "byte masks are laid out little-endian");

// background ^ (difference & mask) yields the foreground where the mask is all ones, since bg ^
// (fg ^ bg) = fg, and the background elsewhere. For one-byte pixels, multiplying by kEachByte
// copies the byte into all eight lanes. The 9th dot is background unless a line-graphics cell
// lights its 8th dot (bit 0). out must point at the scan line's start and advances Dots pixels per
// cell.
template <int Dots, typename Pixel>
void DrawTextRow(const std::array<CellPaint<Pixel>, kScreenColumns>& cells, int line, Pixel* out) {
  if constexpr (sizeof(Pixel) == 1) {
    constexpr std::uint64_t kEachByte = 0x0101010101010101u;
    for (const CellPaint<Pixel>& cell : cells) {
      const unsigned bits = cell.glyph[line];
      const std::uint64_t background = cell.background * kEachByte;
      const std::uint64_t difference = (cell.foreground ^ cell.background) * kEachByte;
      const std::uint64_t eight = background ^ (difference & kByteMasks[bits]);
      std::memcpy(out, &eight, sizeof eight);
      if constexpr (Dots == 9) {
        out[8] = cell.lineGraphics && (bits & 1u) != 0 ? cell.foreground : cell.background;
      }
      out += Dots;
    }
    return;
  }
  for (const CellPaint<Pixel>& cell : cells) {
    const unsigned bits = cell.glyph[line];
    const std::array<std::uint32_t, 8>& mask = kPixelMasks[bits];
    const Pixel difference = cell.foreground ^ cell.background;
    for (int x = 0; x < 8; ++x)
      out[x] = static_cast<Pixel>(cell.background ^ (difference & mask[x]));
    if constexpr (Dots == 9) {
      out[8] = cell.lineGraphics && (bits & 1u) != 0 ? cell.foreground : cell.background;
    }
    out += Dots;
  }
}

// The page holds a character byte and an attribute byte per cell. Each row's cells are resolved
// once and reused for every scan line of the row. Scan line l of text row r starts at pixel (r *
// kGlyphHeight + l) * kWidth.
template <int Dots, typename Pixel>
void DrawPage(const platform::VideoAdapter& video, const FrameSetup<Pixel>& setup,
              const std::array<std::uint8_t, 4000>& page, Pixel* pixels) {
  constexpr int kWidth = kScreenColumns * Dots;
  std::array<CellPaint<Pixel>, kScreenColumns> cells;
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
template <typename Pixel>
void DrawCursor(const platform::VideoAdapter& video, const FrameSetup<Pixel>& setup,
                const std::array<std::uint8_t, 4000>& page, int dots, Pixel* pixels) {
  // CursorVisible has checked that row and column are on the screen, so the page index below stays
  // in range.
  if (!CursorVisible(video)) return;
  const int column = video.CursorColumn();
  const int row = video.CursorRow();
  const int first = video.CursorStart() & kScanLineMask;
  // The end is clamped to the glyph's last line; a start beyond the end draws nothing.
  const int last = std::min(video.CursorEnd() & kScanLineMask, kGlyphHeight - 1);
  const std::uint8_t attribute = page[(row * kScreenColumns + column) * 2 + 1];
  // The attribute's low nibble is taken directly, so the cursor still shows on a blinking cell in
  // its hidden phase.
  const Pixel colour = setup.colours[attribute & 15];
  const int width = kScreenColumns * dots;
  for (int line = first; line <= last; ++line) {
    Pixel* out = pixels + (row * kGlyphHeight + line) * width + column * dots;
    for (int x = 0; x < dots; ++x) out[x] = colour;
  }
}

}  // namespace

// Only dots == 8 gives 8-dot cells; any other value, such as 0 or 7, gives 9.
FrameSize RenderedSize(int dots) {
  return {kScreenColumns * (dots == 8 ? 8 : 9), kScreenRows * kGlyphHeight};
}

bool BlinkingCharactersShown(std::uint64_t microseconds) {
  return FirstHalf(FrameNumber(microseconds), kCharacterBlinkFrames);
}

// Twice the character rate: shown for 8 frames of each 16.
bool CursorShown(std::uint64_t microseconds) {
  return FirstHalf(FrameNumber(microseconds), kCursorBlinkFrames);
}

namespace {

// The per-frame state is read once, so drawing cells needs no adapter calls beyond the font
// lookup.
template <typename Pixel>
FrameSetup<Pixel> SetupFor(const platform::VideoAdapter& video, std::uint64_t microseconds,
                           const std::array<Pixel, 16>& colours) {
  FrameSetup<Pixel> setup;
  setup.colours = colours;
  setup.blink = video.BlinkEnabled();
  setup.charactersShown = BlinkingCharactersShown(microseconds);
  setup.lineGraphics = video.LineGraphics();
  return setup;
}

// A buffer that is too small is left untouched. The page is copied once, so drawing and the cursor
// use the same snapshot. The cell width is taken from size.width, so it is always 8 or 9 whatever
// dots was.
template <typename Pixel>
void Render(const platform::VideoAdapter& video, std::uint64_t microseconds, int dots,
            std::span<Pixel> pixels, const std::array<Pixel, 16>& colours) {
  const FrameSize size = RenderedSize(dots);
  if (pixels.size() < static_cast<std::size_t>(size.width) * size.height) return;

  const FrameSetup<Pixel> setup = SetupFor(video, microseconds, colours);

  const std::array<std::uint8_t, 4000> page = video.Screen();
  if (size.width == kScreenColumns * 8) {
    DrawPage<8, Pixel>(video, setup, page, pixels.data());
  } else {
    DrawPage<9, Pixel>(video, setup, page, pixels.data());
  }
  if (CursorShown(microseconds))
    DrawCursor(video, setup, page, size.width / kScreenColumns, pixels.data());
}

}  // namespace

void RenderScreen(const platform::VideoAdapter& video, std::uint64_t microseconds, int dots,
                  std::span<std::uint32_t> pixels) {
  std::array<std::uint32_t, 16> colours{};
  // The 16 attribute colours become packed words; the template then copies them straight into
  // pixels.
  for (int i = 0; i < 16; ++i) colours[i] = Pack(video.Colour(i));
  Render(video, microseconds, dots, pixels, colours);
}

void RenderScreenIndexed(const platform::VideoAdapter& video, std::uint64_t microseconds, int dots,
                         std::span<std::uint8_t> pixels,
                         const std::array<std::uint8_t, 16>& indexOf) {
  // Passing indexOf as the colour table makes each pixel hold its palette index.
  Render(video, microseconds, dots, pixels, indexOf);
}

// Colour numbers serve as pixels, so paint.foreground and paint.background are attribute numbers 0
// to 15. A colour counts only if some dot of some cell uses it: an all-zero glyph adds only its
// background, while a full block in 8-dot cells adds only its foreground.
std::uint16_t ColoursShown(const platform::VideoAdapter& video, std::uint64_t microseconds,
                           int dots) {
  std::array<std::uint8_t, 16> numbers{};
  for (int i = 0; i < 16; ++i) numbers[i] = static_cast<std::uint8_t>(i);
  const FrameSetup<std::uint8_t> setup = SetupFor(video, microseconds, numbers);
  const std::array<std::uint8_t, 4000> page = video.Screen();
  std::uint16_t shown = 0;
  for (std::size_t at = 0; at < page.size(); at += 2) {
    const CellPaint<std::uint8_t> paint = PaintOf(video, setup, page[at], page[at + 1]);
    // A glyph's lit and dark dots, the 9th column counted as it is drawn.
    unsigned lit = 0, dark = dots == 8 ? 0u : 1u;
    for (int line = 0; line < kGlyphHeight; ++line) {
      const unsigned bits = paint.glyph[line];
      lit |= bits;
      dark |= ~bits & 0xFFu;
      if (dots != 8 && paint.lineGraphics && (bits & 1u) != 0) lit |= 1u;
    }
    if (lit != 0) shown |= static_cast<std::uint16_t>(1u << paint.foreground);
    if (dark != 0) shown |= static_cast<std::uint16_t>(1u << paint.background);
  }
  // The cursor adds its cell's attribute colour, under the same conditions Render uses to draw it.
  if (CursorShown(microseconds) && CursorVisible(video)) {
    const std::size_t at = (video.CursorRow() * kScreenColumns + video.CursorColumn()) * 2 + 1;
    shown |= static_cast<std::uint16_t>(1u << (page[at] & 15));
  }
  return shown;
}

// A start of 0x20 hides the cursor, and so does a start of 14 with an end of 13.
bool CursorVisible(const platform::VideoAdapter& video) {
  const int column = video.CursorColumn();
  const int row = video.CursorRow();
  const bool onScreen = column >= 0 && column < kScreenColumns && row >= 0 && row < kScreenRows;
  const int first = video.CursorStart() & kScanLineMask;
  const int last = std::min(video.CursorEnd() & kScanLineMask, kGlyphHeight - 1);
  return onScreen && (video.CursorStart() & kCursorOff) == 0 && first <= last;
}

}  // namespace host
