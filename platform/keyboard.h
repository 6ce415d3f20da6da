#pragma once
// The BIOS keyboard buffer: a ring of 16 words (scan code high, character low)
// in the BIOS data area, one slot always free, filled by the frontend.

#include <cstdint>
#include <optional>

#include "platform/bios_data.h"

namespace platform {

struct KeyStroke {
  std::uint8_t scan = 0;
  std::uint8_t ascii = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

class Keyboard {
 public:
  explicit Keyboard(BiosData& bios);

  // False when the buffer is full; the key is lost, as on a PC.
  bool Push(KeyStroke key);
  std::optional<KeyStroke> Pop();
  bool Empty() const;

 private:
  std::uint16_t Next(std::uint16_t offset) const;
  BiosData& bios_;
};

}  // namespace platform
