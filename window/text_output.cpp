// Text into a window's buffer, straight onto the screen inside it, or both.

#include <algorithm>

#include "window/direct_video.h"
#include "window/text_window.h"

namespace window {

namespace {
// Window texts are cut to 79 characters, so a full-width text leaves the last column alone.
constexpr std::size_t kMaxWindowText = 79;
}  // namespace

void TextWindow::PutChar(std::uint8_t col, std::uint8_t row, std::uint8_t ch) {
  PutCell(col, row, ch, Attr);
}

void TextWindow::PutCharDirect(std::uint8_t col, std::uint8_t row, std::uint8_t ch) {
  SetCrtWindow(X1, Y1, X2, Y2);
  VideoFillAt(col, row, 1, ch, Attr);
}

void TextWindow::PutCharBoth(std::uint8_t col, std::uint8_t row, std::uint8_t ch) {
  PutCell(col, row, ch, Attr);
  SetCrtWindow(X1, Y1, X2, Y2);
  VideoFillAt(col, row, 1, ch, Attr);
}

void TextWindow::PutText(std::uint8_t col, std::uint8_t row, std::string_view s) {
  std::string_view t = s.substr(0, kMaxWindowText);
  // Room up to the right edge; none at all past it.
  const int room = int{Width} - int{col} + 1;
  t = t.substr(0, static_cast<std::size_t>(std::max(room, 0)));
  for (std::size_t i = 0; i < t.size(); ++i) {
    PutChar(static_cast<std::uint8_t>(col + i), row, static_cast<std::uint8_t>(t[i]));
  }
}

void TextWindow::WriteText(std::uint8_t col, std::uint8_t row, std::string_view s) {
  const std::string_view t = s.substr(0, kMaxWindowText);
  SetCrtWindow(X1, Y1, X2, Y2);
  VideoWriteAt(col, row, t, Attr);
}

}  // namespace window
