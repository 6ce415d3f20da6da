#pragma once
// One-line field editing inside a window: typing with insert and overwrite,
// cursor movement, deletion, input filters, a display mask and field colours.
// Keys come from the input unit, so the mouse and playback drive it too.

#include <cstdint>

namespace window {

// Kinds of TextWindow::EditFilter.
enum EditFilterKind : std::uint8_t {
  kAnyCode = 0,
  kDigits = 1,
  kRealNumber = 2,
  kInteger = 3,
  kRussianUpper = 4,
  kRussianKeepCase = 5,
  kRussianUpperDigits = 6,
};

// Russian letters typed on a Latin keyboard, by the key positions of the
// Russian layout; 0 rejects the code.
std::uint8_t ToRussianUpper(std::uint8_t code);
std::uint8_t ToRussianUpperDigits(std::uint8_t code);
std::uint8_t ToRussianKeepCase(std::uint8_t code);

}  // namespace window
