#pragma once
// The PC keyboard as its BIOS sees it: every key by its scan code, and the
// keystroke it makes alone, with Shift, with Ctrl and with Alt, as the BIOS's
// translation table has them. A frontend only says which key went down with
// which modifiers; the keystroke comes from here, so a key means the same in
// every frontend and in key scripts.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/keyboard.h"

namespace platform {

// The modifiers held with a key, and Num Lock, which turns the keypad's
// cursor keys into digits (Shift reverses it while held).
namespace key_modifier {
inline constexpr unsigned kShift = 1u << 0;
inline constexpr unsigned kCtrl = 1u << 1;
inline constexpr unsigned kAlt = 1u << 2;
inline constexpr unsigned kNumLock = 1u << 3;
}  // namespace key_modifier

// A key by its place: the scan code it reports, and whether it is one of the
// enhanced keyboard's grey keys that share a scan code with a keypad key (the
// cursor block, keypad Enter and keypad /).
struct PcKey {
  std::uint8_t scan = 0;
  bool grey = false;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// The keys that type no character, by name.
namespace pc_key {
inline constexpr PcKey kEscape{0x01};
inline constexpr PcKey kBackspace{0x0E};
inline constexpr PcKey kTab{0x0F};
inline constexpr PcKey kEnter{0x1C};
inline constexpr PcKey kSpace{0x39};
inline constexpr PcKey kF1{0x3B};  // F1..F10 are 3Bh..44h
inline constexpr PcKey kHome{0x47, true};
inline constexpr PcKey kUp{0x48, true};
inline constexpr PcKey kPageUp{0x49, true};
inline constexpr PcKey kLeft{0x4B, true};
inline constexpr PcKey kRight{0x4D, true};
inline constexpr PcKey kEnd{0x4F, true};
inline constexpr PcKey kDown{0x50, true};
inline constexpr PcKey kPageDown{0x51, true};
inline constexpr PcKey kInsert{0x52, true};
inline constexpr PcKey kDelete{0x53, true};
inline constexpr PcKey kKeypadEnter{0x1C, true};
inline constexpr PcKey kKeypadDivide{0x35, true};
inline constexpr PcKey kKeypadMultiply{0x37};
inline constexpr PcKey kKeypadMinus{0x4A};
inline constexpr PcKey kKeypadPlus{0x4E};
// The keypad's digits 0..9 and its point.
constexpr PcKey Keypad(int digit) {
  constexpr std::uint8_t kScans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  return {kScans[digit]};
}
inline constexpr PcKey kKeypadPoint{0x53};
// F1..F10.
constexpr PcKey Function(int number) {
  return {static_cast<std::uint8_t>(kF1.scan + number - 1)};
}
}  // namespace pc_key

struct KeyPress {
  // What the BIOS puts in the buffer; empty when the key makes nothing with
  // these modifiers. For a typing key it is what a US keyboard types.
  std::optional<KeyStroke> stroke;
  // A key that types a character (neither Ctrl nor Alt held): a frontend
  // that knows the layout in use puts its character on textScan instead.
  bool typesText = false;
  std::uint8_t textScan = 0;
  // Ins flips the BIOS insert state, whatever else is held.
  bool togglesInsert = false;
};

// modifiers: key_modifier bits. Alt outranks Ctrl, which outranks Shift, as
// in the BIOS.
KeyPress PressKey(PcKey key, unsigned modifiers);

// The key a US keyboard types the ASCII character 20h..7Eh with, and whether
// it takes Shift; empty for other characters.
struct UsKey {
  PcKey key;
  bool shifted = false;
};
std::optional<UsKey> UsKeyFor(std::uint8_t ascii);

// The keystroke a character makes on a US keyboard: ASCII on its key,
// Enter, Esc, Tab and Backspace on theirs, anything else (Cyrillic) with scan
// code 0, as an input method's characters come.
KeyStroke KeyForCharacter(std::uint8_t cp866);

// A character typed on a known key (textScan), or on the key a US keyboard
// types it with when textScan is 0. Empty for a control character or one
// CP866 lacks.
std::optional<KeyStroke> KeyForText(char32_t character, std::uint8_t textScan);

// The keys that type no character, by the names key scripts and help give
// them ("Enter", "PgUp", "F1").
struct NamedKey {
  std::string_view name;
  PcKey key;
};
std::span<const NamedKey> NamedKeys();

// The modifier and lock keys as the BIOS keeps them in its shift-state bytes.
struct ShiftKeys {
  bool leftShift = false, rightShift = false;
  bool leftCtrl = false, rightCtrl = false;
  bool leftAlt = false, rightAlt = false;
  bool scrollLock = false, numLock = false, capsLock = false;
  bool insert = false;  // the toggle Ins flips
};

struct ShiftFlags {
  std::uint8_t flags1 = 0;  // 40:17h
  std::uint8_t flags2 = 0;  // 40:18h
};

ShiftFlags ShiftFlagsFor(const ShiftKeys& keys);

}  // namespace platform
