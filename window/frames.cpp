// Borders drawn inside a window, and erased again from one of its buffers.

#include <array>

#include "window/direct_video.h"
#include "window/text_window.h"

namespace window {

namespace {

struct FrameChars {
  std::uint8_t top, right, bottom, left, topLeft, topRight, bottomRight, bottomLeft;
};

struct StyleRow {
  std::uint8_t style;
  FrameChars chars;
};

constexpr std::array<StyleRow, 4> kStyles = {{
    {kFrameSingle, {0xC4, 0xB3, 0xC4, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0}},
    {kFrameDouble, {0xCD, 0xBA, 0xCD, 0xBA, 0xC9, 0xBB, 0xBC, 0xC8}},
    {kFrameBlock, {0xDF, 0xDB, 0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB}},
    {kFrameOwnCorners, {0xC4, 0xB3, 0xC4, 0xB3, 0xF2, 0xF3, 0xF4, 0xF5}},
}};

const FrameChars* StyleChars(std::uint8_t style) {
  for (const StyleRow& row : kStyles) {
    if (row.style == style) return &row.chars;
  }
  return nullptr;
}

// Visits the border in drawing order: top left to right, right side down,
// bottom right to left, left side up; an empty range is skipped, so corners
// are visited twice.
template <typename Visit>
void ForEachBorderCell(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                       Visit visit, const FrameChars& chars) {
  if (x1 <= x2) {
    for (unsigned x = x1; x <= x2; ++x) visit(x, y1, chars.top);
  }
  if (y1 <= y2) {
    for (unsigned y = y1; y <= y2; ++y) visit(x2, y, chars.right);
  }
  if (x1 <= x2) {
    for (unsigned x = x2 + 1u; x-- > x1;) visit(x, y2, chars.bottom);
  }
  if (y1 <= y2) {
    for (unsigned y = y2 + 1u; y-- > y1;) visit(x1, y, chars.left);
  }
}

}  // namespace

void TextWindow::PutFrameChar(std::uint8_t col, std::uint8_t row, std::uint8_t mode,
                              std::uint8_t ch) {
  switch (mode) {
    case kScreen:
      PutCharDirect(col, row, ch);
      break;
    case kBuffer:
      PutChar(col, row, ch);
      break;
    case kBoth:
      PutCharBoth(col, row, ch);
      break;
    default:
      break;
  }
}

void TextWindow::EraseFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  const bool fromSaved = Zooming;
  ForEachBorderCell(
      x1, y1, x2, y2,
      [this, fromSaved](unsigned x, unsigned y, std::uint8_t) {
        std::uint8_t ch = 0, attr = 0;
        const auto col = static_cast<std::uint8_t>(x);
        const auto row = static_cast<std::uint8_t>(y);
        // Nothing to repaint from outside the buffers, and the screen there
        // lies outside the window's rectangle anyway.
        if (!Holds(col, row)) return;
        if (fromSaved) {
          GetSavedCell(col, row, ch, attr);
        } else {
          GetCell(col, row, ch, attr);
        }
        SetCrtWindow(X1, Y1, X2, Y2);
        VideoFillAt(col, row, 1, ch, attr);
      },
      FrameChars{});
}

void TextWindow::DrawFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                           std::uint8_t mode, std::uint8_t style) {
  if (style == kFrameErase) {
    EraseFrame(x1, y1, x2, y2);
  } else {
    const FrameChars* table = StyleChars(style);
    const FrameChars chars =
        table != nullptr ? *table : FrameChars{style, style, style, style, 0, 0, 0, 0};
    auto put = [this, mode](unsigned x, unsigned y, std::uint8_t ch) {
      PutFrameChar(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), mode, ch);
    };
    ForEachBorderCell(x1, y1, x2, y2, put, chars);
    if (table != nullptr) {
      put(x1, y1, chars.topLeft);
      put(x2, y1, chars.topRight);
      put(x2, y2, chars.bottomRight);
      put(x1, y2, chars.bottomLeft);
    }
  }
  // A frame drawn into the buffer around the whole window, or around the part
  // the shadow leaves, makes the window framed; it stays framed.
  if (!Framed && mode != kScreen && x1 == 1 && y1 == 1) {
    Framed = ShadowOn ? (x2 == Width - 1 && y2 == Height - 1) : (x2 == Width && y2 == Height);
  }
  if (Framed) FrameStyle = style;
}

}  // namespace window
