#include "platform/keyboard.h"

namespace platform {

Keyboard::Keyboard(BiosData& bios) : bios_(bios) {
  bios_.SetWord(bios_offset::kKeyboardHead, bios_offset::kKeyboardBuffer);
  bios_.SetWord(bios_offset::kKeyboardTail, bios_offset::kKeyboardBuffer);
}

std::uint16_t Keyboard::Next(std::uint16_t offset) const {
  offset = static_cast<std::uint16_t>(offset + 2);
  return offset >= bios_offset::kKeyboardBufferEnd ? bios_offset::kKeyboardBuffer : offset;
}

bool Keyboard::Empty() const {
  return bios_.Word(bios_offset::kKeyboardHead) == bios_.Word(bios_offset::kKeyboardTail);
}

bool Keyboard::Push(KeyStroke key) {
  const std::uint16_t tail = bios_.Word(bios_offset::kKeyboardTail);
  const std::uint16_t next = Next(tail);
  if (next == bios_.Word(bios_offset::kKeyboardHead)) return false;
  bios_.SetWord(tail, static_cast<std::uint16_t>((key.scan << 8) | key.ascii));
  bios_.SetWord(bios_offset::kKeyboardTail, next);
  return true;
}

std::optional<KeyStroke> Keyboard::Pop() {
  if (Empty()) return std::nullopt;
  const std::uint16_t head = bios_.Word(bios_offset::kKeyboardHead);
  const std::uint16_t word = bios_.Word(head);
  bios_.SetWord(bios_offset::kKeyboardHead, Next(head));
  return KeyStroke{static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

}  // namespace platform
