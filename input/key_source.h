#pragma once
// The one place the program takes keys from: the keyboard merged with a mouse
// that acts as a four-way stick with two buttons, each mouse event delivered as
// the bytes of a key. An extended key is 0 followed by its scan code, from two
// successive GetKey calls.

#include <cstdint>
#include <string>

#include "platform/byte_file.h"
#include "platform/registers.h"

namespace input {

inline constexpr std::uint8_t kLiveMode = 0;
inline constexpr std::uint8_t kRecordingMode = 1;
inline constexpr std::uint8_t kPlaybackMode = 2;

inline constexpr std::uint16_t kDefaultPlaybackDelay = 350;

// What a mouse event delivers; a second byte of 0 makes it a one-byte key.
struct KeyPair {
  std::uint8_t First = 0;
  std::uint8_t Second = 0;
};

struct MouseKeyMap {
  KeyPair LeftButton;
  KeyPair RightButton;
  KeyPair MoveLeft;
  KeyPair MoveRight;
  KeyPair MoveUp;
  KeyPair MoveDown;
};

struct PendingByte {
  std::uint8_t Byte = 0;
  bool Waiting = false;
};

struct DefState {
  std::uint8_t DemoMode = kLiveMode;
  std::uint16_t PlaybackDelay = kDefaultPlaybackDelay;
  bool MousePresent = false;
  // One register block serves every mouse call, so its words carry over.
  platform::Registers MouseRegs{};
  PendingByte FirstPending;
  PendingByte SecondPending;
  bool LeftWasDown = false;
  bool RightWasDown = false;
  MouseKeyMap Map;
  // Kept whole: a host path is often longer than a text variable's 79
  // characters, and a cut one names another file.
  std::string DemoFileName;
  platform::ByteFile DemoFile;
};

// The unit's state, one for the program.
DefState& InputState();

// Start-up step of the unit: live mode, mouse detected and centred, default key map.
void InitDef();

// Blocks until a key is there and returns one byte of it.
std::uint8_t GetKey();
// True when a byte is there for GetKey; takes nothing.
bool KeyWaiting();

}  // namespace input
