#pragma once
// The BIOS data area at 0040:0000, the bytes the program and the BIOS share.

#include <array>
#include <cstdint>

namespace platform {

namespace bios_offset {
inline constexpr std::uint16_t kKeyboardFlags1 = 0x17;
inline constexpr std::uint16_t kKeyboardFlags2 = 0x18;
inline constexpr std::uint16_t kKeyboardHead = 0x1A;
inline constexpr std::uint16_t kKeyboardTail = 0x1C;
inline constexpr std::uint16_t kKeyboardBuffer = 0x1E;
inline constexpr std::uint16_t kKeyboardBufferEnd = 0x3E;
inline constexpr std::uint16_t kVideoMode = 0x49;
inline constexpr std::uint16_t kColumns = 0x4A;
}  // namespace bios_offset

class BiosData {
 public:
  std::uint8_t Byte(std::uint16_t offset) const { return bytes_[offset]; }
  void SetByte(std::uint16_t offset, std::uint8_t value) { bytes_[offset] = value; }
  std::uint16_t Word(std::uint16_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  void SetWord(std::uint16_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }

 private:
  std::array<std::uint8_t, 256> bytes_{};
};

}  // namespace platform
