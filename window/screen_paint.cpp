// Painting windows onto the screen: one whole-screen image per call, patched
// in memory, so a window appears in a single pass whatever its size.

#include "platform/machine.h"
#include "window/direct_video.h"
#include "window/text_window.h"

namespace window {

namespace {
constexpr std::size_t kRowBytes = platform::kScreenColumns * 2;
constexpr std::size_t kScreenImageBytes = kRowBytes * platform::kScreenRows;
}  // namespace

void TextWindow::PaintFrom(bool saved) {
  SetCrtWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  platform::HeapBlock image = platform::CurrentMachine().heap.Allocate(kScreenImageBytes);
  VideoSaveRect(image.Bytes());
  for (unsigned y = Y1; y <= Y2; ++y) {
    for (unsigned x = X1; x <= X2; ++x) {
      std::uint8_t ch = 0, attr = 0;
      const auto col = static_cast<std::uint8_t>(x - X1 + 1);
      const auto row = static_cast<std::uint8_t>(y - Y1 + 1);
      if (saved) {
        GetSavedCell(col, row, ch, attr);
      } else {
        GetCell(col, row, ch, attr);
      }
      const std::size_t at = (y - 1) * kRowBytes + (x - 1) * 2;
      image.Data()[at] = ch;
      image.Data()[at + 1] = attr;
    }
  }
  VideoRestoreRect(image.Bytes());
  image.Release();
  SetTextColor(TextColor);
  SetBackColor(BackColor);
}

void TextWindow::ShowWindow() {
  PaintFrom(false);
  // The shadow in Cells is rebuilt after the paint; the next paint shows it.
  if (ShadowOn) SetShadow(ShadowBackColor, ShadowTextColor);
}

void TextWindow::HideWindow() {
  PaintFrom(true);
}

void TextWindow::SetShadow(std::uint8_t back, std::uint8_t text) {
  ShadowAttr = AttrOf(back, text);
  ShadowBackColor = back;
  ShadowTextColor = text;
  ShadowOn = true;
  std::uint8_t ch = 0, attr = 0;
  for (std::uint8_t col = 1; col <= Width; ++col) {
    GetSavedCell(col, Height, ch, attr);
    if (col != 1) attr = ShadowAttr;
    PutCell(col, Height, ch, attr);
  }
  for (std::uint8_t row = 1; row <= Height; ++row) {
    GetSavedCell(Width, row, ch, attr);
    if (row != 1) attr = ShadowAttr;
    PutCell(Width, row, ch, attr);
  }
}

void TextWindow::FillWindow(std::uint8_t ch, std::uint8_t back, std::uint8_t text) {
  const std::uint8_t attr = AttrOf(back, text);
  for (unsigned x = X1; x <= X2; ++x) {
    for (unsigned y = Y1; y <= Y2; ++y) {
      PutCell(static_cast<std::uint8_t>(x - X1 + 1), static_cast<std::uint8_t>(y - Y1 + 1), ch,
              attr);
    }
  }
}

}  // namespace window
