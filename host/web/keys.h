#pragma once
// Key presses in a web page as the PC keys they stand for.
//
// A page's key event names the key by its place on the keyboard (its `code`),
// so Ctrl and Alt combinations and the keys without a character work on any
// layout, and it brings the character the key types (its `key`), so a
// Russian layout types Cyrillic. The keystrokes themselves come from the PC
// keyboard's table.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc_keyboard.h"

namespace host {

// The modifiers held and the locks on with a key event, as the page reports
// them; left and right are told apart because the BIOS tells them apart.
namespace web_modifier {
inline constexpr std::uint16_t kLeftShift = 1u << 0;
inline constexpr std::uint16_t kRightShift = 1u << 1;
inline constexpr std::uint16_t kLeftCtrl = 1u << 2;
inline constexpr std::uint16_t kRightCtrl = 1u << 3;
inline constexpr std::uint16_t kLeftAlt = 1u << 4;
inline constexpr std::uint16_t kRightAlt = 1u << 5;
inline constexpr std::uint16_t kMeta = 1u << 6;
inline constexpr std::uint16_t kAltGraph = 1u << 7;
inline constexpr std::uint16_t kCapsLock = 1u << 8;
inline constexpr std::uint16_t kNumLock = 1u << 9;
inline constexpr std::uint16_t kScrollLock = 1u << 10;
inline constexpr std::uint16_t kShift = kLeftShift | kRightShift;
inline constexpr std::uint16_t kCtrl = kLeftCtrl | kRightCtrl;
inline constexpr std::uint16_t kAlt = kLeftAlt | kRightAlt;
}  // namespace web_modifier

// code and key as in a DOM KeyboardEvent; modifiers: web_modifier bits. A
// key that types text brings the character of its `key`.
platform::KeyPress MapWebKey(std::string_view code, std::string_view key, std::uint16_t modifiers);

// The `code` of every key that stands for a key of the PC.
std::vector<std::string_view> MappedWebKeyCodes();

// The BIOS shift-state bytes for the modifiers held and the locks on;
// insertOn is the toggle the Ins key flips.
platform::ShiftFlags WebShiftState(std::uint16_t modifiers, bool insertOn);

}  // namespace host
