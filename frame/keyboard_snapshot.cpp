#include "frame/keyboard_snapshot.h"

#include "platform/machine.h"

namespace frame {

KeyboardSnapshotState& KeyboardSnapshot() {
  return platform::CurrentMachine().units.Get<KeyboardSnapshotState>();
}

void InitKeyboardSnapshot() {
  const platform::BiosData& bios = platform::CurrentMachine().bios;
  KeyboardSnapshotState& state = KeyboardSnapshot();
  state.Flags1 = bios.Byte(platform::bios_offset::kKeyboardFlags1);
  state.Flags2 = bios.Byte(platform::bios_offset::kKeyboardFlags2);
  state.BufferTail = bios.Word(platform::bios_offset::kKeyboardTail);
  state.Spare1 = 0;
  state.Spare2 = 0;
}

}  // namespace frame
