#include "input/key_source.h"

#include "input/demo.h"
#include "input/mouse_keys.h"
#include "platform/machine.h"

namespace input {

namespace {

bool MouseKeyPending(const DefState& state) {
  return state.FirstPending.Waiting || state.SecondPending.Waiting;
}

std::uint8_t LiveGetKey(DefState& state) {
  platform::Console& console = platform::CurrentMachine().console;
  bool keyTaken = false;
  std::uint8_t keyboardByte = 0;
  if (state.MousePresent && !MouseKeyPending(state)) PollMouse();
  // No pause between polls: the mouse gives one key per poll, so the
  // movement keys come at the pace of this loop.
  while (!MouseKeyPending(state) && !keyTaken) {
    if (console.KeyPressed()) {
      keyboardByte = console.ReadKey();
      keyTaken = true;
    } else if (state.MousePresent) {
      PollMouse();
    }
  }
  if (state.FirstPending.Waiting) {
    state.FirstPending.Waiting = false;
    return state.FirstPending.Byte;
  }
  if (state.SecondPending.Waiting) {
    state.SecondPending.Waiting = false;
    return state.SecondPending.Byte;
  }
  return keyboardByte;
}

bool LiveKeyWaiting(DefState& state) {
  if (state.MousePresent && !MouseKeyPending(state)) PollMouse();
  return platform::CurrentMachine().console.KeyPressed() || MouseKeyPending(state);
}

}  // namespace

DefState& InputState() {
  return platform::CurrentMachine().units.Get<DefState>();
}

void InitDef() {
  DefState& state = InputState();
  state.DemoFile.Close();
  state.DemoFileName = "";
  state.MouseRegs = {};
  state.DemoMode = kLiveMode;
  state.PlaybackDelay = kDefaultPlaybackDelay;
  state.MousePresent = false;
  InitMouse();
  ClearMouseKeys();
  SetLeftButtonKey(13, 0);
  SetRightButtonKey(0, 82);
  SetMoveRightKey(0, 77);
  SetMoveLeftKey(0, 75);
  SetMoveUpKey(0, 72);
  SetMoveDownKey(0, 80);
}

std::uint8_t GetKey() {
  DefState& state = InputState();
  if (state.DemoMode == kPlaybackMode) return PlaybackGetKey();
  const std::uint8_t key = LiveGetKey(state);
  if (state.DemoMode == kRecordingMode) RecordByte(key);
  return key;
}

bool KeyWaiting() {
  DefState& state = InputState();
  if (state.DemoMode == kPlaybackMode) return PlaybackKeyWaiting();
  const bool waiting = LiveKeyWaiting(state);
  if (state.DemoMode == kRecordingMode) RecordByte(waiting ? 1 : 0);
  return waiting;
}

}  // namespace input
