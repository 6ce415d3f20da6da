#include "input/mouse_keys.h"

#include "input/key_source.h"
#include "platform/machine.h"

namespace input {

namespace {

constexpr std::uint8_t kMouseInterrupt = 0x33;
constexpr std::uint16_t kShowPointer = 0x0001;
constexpr std::uint16_t kHidePointer = 0x0002;
constexpr std::uint16_t kGetStatus = 0x0003;
constexpr std::uint16_t kSetPosition = 0x0004;

constexpr std::uint16_t kCentreX = 319;
constexpr std::uint16_t kCentreY = 99;
// The dead zone, both ends included.
constexpr std::uint16_t kLeftEdge = 300;
constexpr std::uint16_t kRightEdge = 340;
constexpr std::uint16_t kTopEdge = 90;
constexpr std::uint16_t kBottomEdge = 110;

void CallMouse(DefState& state, std::uint16_t function) {
  state.MouseRegs.ax = function;
  platform::CurrentMachine().Interrupt(kMouseInterrupt, state.MouseRegs);
}

void CentrePointer(DefState& state) {
  state.MouseRegs.cx = kCentreX;
  state.MouseRegs.dx = kCentreY;
  CallMouse(state, kSetPosition);
}

void Queue(DefState& state, KeyPair key) {
  state.FirstPending = {key.First, true};
  if (key.Second != 0) state.SecondPending = {key.Second, true};
}

// The last push that holds wins, whole: queueing a one-byte key over an
// extended one would leave a stray scan code behind.
const KeyPair* MovementKey(const DefState& state) {
  const std::uint16_t x = state.MouseRegs.cx;
  const std::uint16_t y = state.MouseRegs.dx;
  const KeyPair* key = nullptr;
  if (x < kLeftEdge) key = &state.Map.MoveLeft;
  if (x > kRightEdge) key = &state.Map.MoveRight;
  if (y < kTopEdge) key = &state.Map.MoveUp;
  if (y > kBottomEdge) key = &state.Map.MoveDown;
  return key;
}

}  // namespace

void InitMouse() {
  DefState& state = InputState();
  // Show pointer, not reset: it leaves AX alone, so any driver that answers
  // counts as present, and an absent one answers 0.
  CallMouse(state, kShowPointer);
  state.MousePresent = state.MouseRegs.ax != 0;
  ClearMouseKeys();
  if (state.MousePresent) {
    CallMouse(state, kHidePointer);
    CentrePointer(state);
  }
}

void ClearMouseKeys() {
  DefState& state = InputState();
  state.FirstPending = {};
  state.SecondPending = {};
  state.LeftWasDown = false;
  state.RightWasDown = false;
}

void PollMouse() {
  DefState& state = InputState();
  CallMouse(state, kGetStatus);
  const bool left = (state.MouseRegs.bx & 1) != 0;
  const bool right = (state.MouseRegs.bx & 2) != 0;
  if (state.LeftWasDown && !left) {
    Queue(state, state.Map.LeftButton);
    state.LeftWasDown = false;
    return;
  }
  if (state.RightWasDown && !right) {
    Queue(state, state.Map.RightButton);
    state.RightWasDown = false;
    return;
  }
  state.LeftWasDown = left;
  state.RightWasDown = right;
  if (const KeyPair* key = MovementKey(state)) {
    Queue(state, *key);
    CentrePointer(state);
  }
}

void SetLeftButtonKey(std::uint8_t first, std::uint8_t second) {
  InputState().Map.LeftButton = {first, second};
}
void SetRightButtonKey(std::uint8_t first, std::uint8_t second) {
  InputState().Map.RightButton = {first, second};
}
void SetMoveLeftKey(std::uint8_t first, std::uint8_t second) {
  InputState().Map.MoveLeft = {first, second};
}
void SetMoveRightKey(std::uint8_t first, std::uint8_t second) {
  InputState().Map.MoveRight = {first, second};
}
void SetMoveUpKey(std::uint8_t first, std::uint8_t second) {
  InputState().Map.MoveUp = {first, second};
}
void SetMoveDownKey(std::uint8_t first, std::uint8_t second) {
  InputState().Map.MoveDown = {first, second};
}

}  // namespace input
