#pragma once
// A copy of the BIOS keyboard state taken at start-up; kept for programs
// that want to restore it, read by nothing here.

#include <cstdint>

namespace frame {

struct KeyboardSnapshotState {
  std::uint8_t Flags1 = 0;
  std::uint8_t Flags2 = 0;
  std::uint16_t BufferTail = 0;
  std::uint8_t Spare1 = 0;
  std::uint8_t Spare2 = 0;
};

KeyboardSnapshotState& KeyboardSnapshot();
void InitKeyboardSnapshot();

}  // namespace frame
