// Open and close animations, made only of frames drawn and erased on the
// screen; they run at the pace of the screen writes.

#include "window/text_window.h"

namespace window {

namespace {
// Ring arithmetic is signed: a ring may shrink past empty on the last step.
bool RingHasInside(int x1, int y1, int x2, int y2) {
  return x2 - x1 > 1 && y2 - y1 > 1;
}
}  // namespace

ZoomRect ZoomStartRect(std::uint8_t width, std::uint8_t height) {
  int x1 = 1, y1 = 1, x2 = width, y2 = height;
  while (RingHasInside(x1, y1, x2, y2)) {
    ++x1;
    ++y1;
    --x2;
    --y2;
  }
  return {static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
          static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2)};
}

void TextWindow::ZoomOpen(std::uint8_t style) {
  Zooming = false;  // erasing repaints from the content
  const auto width = static_cast<std::uint8_t>(X2 - X1 + 1);
  const auto height = static_cast<std::uint8_t>(Y2 - Y1 + 1);
  ZoomRect r = ZoomStartRect(width, height);
  DrawFrame(r.x1, r.y1, r.x2, r.y2, kScreen, style);
  while (r.x1 != 1 && r.y1 != 1) {
    --r.x1;
    --r.y1;
    ++r.x2;
    ++r.y2;
    DrawFrame(r.x1, r.y1, r.x2, r.y2, kScreen, style);
    DrawFrame(static_cast<std::uint8_t>(r.x1 + 1), static_cast<std::uint8_t>(r.y1 + 1),
              static_cast<std::uint8_t>(r.x2 - 1), static_cast<std::uint8_t>(r.y2 - 1), kScreen,
              kFrameErase);
  }
  DrawFrame(r.x1, r.y1, r.x2, r.y2, kBuffer, style);
}

void ZoomClose(WindowPtr& window, std::uint8_t style) {
  TextWindow& w = *window;
  if (style == 0) style = ' ';
  w.Zooming = true;  // erasing restores the screen beneath
  int x1 = 1, y1 = 1, x2 = w.X2 - w.X1 + 1, y2 = w.Y2 - w.Y1 + 1;
  auto ring = [&w](int a, int b, int c, int d, std::uint8_t ringStyle) {
    w.DrawFrame(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d), kScreen, ringStyle);
  };
  while (x2 - x1 >= 1 && y2 - y1 >= 1) {
    ring(x1, y1, x2, y2, style);
    ring(x1, y1, x2, y2, kFrameErase);
    ++x1;
    ++y1;
    --x2;
    --y2;
  }
  ring(x1, y1, x2, y2, kFrameErase);
  w.Zooming = false;
  window.reset();
}

}  // namespace window
