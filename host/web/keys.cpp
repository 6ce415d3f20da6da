#include "host/web/keys.h"

#include <array>

#include "host/script/key_script.h"
#include "platform/cp866.h"

namespace host {

namespace {

using platform::KeyStroke;
namespace mod = web_modifier;

// Keys that type a character, and their BIOS scan codes.
struct TypingKey {
  std::string_view code;
  std::uint8_t scan;
};

constexpr auto kTypingKeys = std::to_array<TypingKey>({
    {"KeyA", 0x1E},          {"KeyB", 0x30},           {"KeyC", 0x2E},
    {"KeyD", 0x20},          {"KeyE", 0x12},           {"KeyF", 0x21},
    {"KeyG", 0x22},          {"KeyH", 0x23},           {"KeyI", 0x17},
    {"KeyJ", 0x24},          {"KeyK", 0x25},           {"KeyL", 0x26},
    {"KeyM", 0x32},          {"KeyN", 0x31},           {"KeyO", 0x18},
    {"KeyP", 0x19},          {"KeyQ", 0x10},           {"KeyR", 0x13},
    {"KeyS", 0x1F},          {"KeyT", 0x14},           {"KeyU", 0x16},
    {"KeyV", 0x2F},          {"KeyW", 0x11},           {"KeyX", 0x2D},
    {"KeyY", 0x15},          {"KeyZ", 0x2C},           {"Digit1", 0x02},
    {"Digit2", 0x03},        {"Digit3", 0x04},         {"Digit4", 0x05},
    {"Digit5", 0x06},        {"Digit6", 0x07},         {"Digit7", 0x08},
    {"Digit8", 0x09},        {"Digit9", 0x0A},         {"Digit0", 0x0B},
    {"Minus", 0x0C},         {"Equal", 0x0D},          {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},  {"Backslash", 0x2B},      {"Semicolon", 0x27},
    {"Quote", 0x28},         {"Backquote", 0x29},      {"Comma", 0x33},
    {"Period", 0x34},        {"Slash", 0x35},          {"Space", 0x39},
    {"IntlBackslash", 0x56}, {"NumpadMultiply", 0x37}, {"NumpadSubtract", 0x4A},
    {"NumpadAdd", 0x4E},     {"NumpadDivide", 0x35},   {"Numpad1", 0x4F},
    {"Numpad2", 0x50},       {"Numpad3", 0x51},        {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},       {"Numpad6", 0x4D},        {"Numpad7", 0x47},
    {"Numpad8", 0x48},       {"Numpad9", 0x49},        {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
});

// Keys whose keystroke depends only on the shift state: plain, with Shift,
// with Ctrl, with Alt. {0, 0} is no keystroke. Where the BIOS of the first
// PC keyboards had no code, the enhanced keyboard's code is used.
struct CommandKey {
  std::string_view code;
  std::array<KeyStroke, 4> strokes;
};

constexpr auto kCommandKeys = std::to_array<CommandKey>({
    {"Escape", {{{0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x00}}}},
    {"Backspace", {{{0x0E, 0x08}, {0x0E, 0x08}, {0x0E, 0x7F}, {0x0E, 0x00}}}},
    {"Tab", {{{0x0F, 0x09}, {0x0F, 0x00}, {0x94, 0x00}, {0xA5, 0x00}}}},
    {"Enter", {{{0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0x1C, 0x00}}}},
    {"NumpadEnter", {{{0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0xA6, 0x00}}}},
    {"F1", {{{0x3B, 0}, {0x54, 0}, {0x5E, 0}, {0x68, 0}}}},
    {"F2", {{{0x3C, 0}, {0x55, 0}, {0x5F, 0}, {0x69, 0}}}},
    {"F3", {{{0x3D, 0}, {0x56, 0}, {0x60, 0}, {0x6A, 0}}}},
    {"F4", {{{0x3E, 0}, {0x57, 0}, {0x61, 0}, {0x6B, 0}}}},
    {"F5", {{{0x3F, 0}, {0x58, 0}, {0x62, 0}, {0x6C, 0}}}},
    {"F6", {{{0x40, 0}, {0x59, 0}, {0x63, 0}, {0x6D, 0}}}},
    {"F7", {{{0x41, 0}, {0x5A, 0}, {0x64, 0}, {0x6E, 0}}}},
    {"F8", {{{0x42, 0}, {0x5B, 0}, {0x65, 0}, {0x6F, 0}}}},
    {"F9", {{{0x43, 0}, {0x5C, 0}, {0x66, 0}, {0x70, 0}}}},
    {"F10", {{{0x44, 0}, {0x5D, 0}, {0x67, 0}, {0x71, 0}}}},
    {"Home", {{{0x47, 0}, {0x47, 0}, {0x77, 0}, {0x97, 0}}}},
    {"ArrowUp", {{{0x48, 0}, {0x48, 0}, {0x8D, 0}, {0x98, 0}}}},
    {"PageUp", {{{0x49, 0}, {0x49, 0}, {0x84, 0}, {0x99, 0}}}},
    {"ArrowLeft", {{{0x4B, 0}, {0x4B, 0}, {0x73, 0}, {0x9B, 0}}}},
    {"ArrowRight", {{{0x4D, 0}, {0x4D, 0}, {0x74, 0}, {0x9D, 0}}}},
    {"End", {{{0x4F, 0}, {0x4F, 0}, {0x75, 0}, {0x9F, 0}}}},
    {"ArrowDown", {{{0x50, 0}, {0x50, 0}, {0x91, 0}, {0xA0, 0}}}},
    {"PageDown", {{{0x51, 0}, {0x51, 0}, {0x76, 0}, {0xA1, 0}}}},
    {"Insert", {{{0x52, 0}, {0x52, 0}, {0x92, 0}, {0xA2, 0}}}},
    {"Delete", {{{0x53, 0}, {0x53, 0}, {0x93, 0}, {0xA3, 0}}}},
});

// The keypad's digits and point act as cursor keys while Num Lock is off
// (or Shift reverses it); the keypad's 5 then types nothing.
struct KeypadKey {
  std::string_view code;
  std::string_view cursorCode;
};

constexpr auto kKeypadKeys = std::to_array<KeypadKey>({
    {"Numpad1", "End"},
    {"Numpad2", "ArrowDown"},
    {"Numpad3", "PageDown"},
    {"Numpad4", "ArrowLeft"},
    {"Numpad5", ""},
    {"Numpad6", "ArrowRight"},
    {"Numpad7", "Home"},
    {"Numpad8", "ArrowUp"},
    {"Numpad9", "PageUp"},
    {"Numpad0", "Insert"},
    {"NumpadDecimal", "Delete"},
});

constexpr auto kModifierAndLockKeys = std::to_array<std::string_view>({
    "ShiftLeft",
    "ShiftRight",
    "ControlLeft",
    "ControlRight",
    "AltLeft",
    "AltRight",
    "MetaLeft",
    "MetaRight",
    "OSLeft",
    "OSRight",
    "CapsLock",
    "NumLock",
    "ScrollLock",
    "AltGraph",
});

template <typename Entry, std::size_t N>
const Entry* Find(const std::array<Entry, N>& table, std::string_view code) {
  for (const auto& entry : table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

std::string_view KeypadAs(std::string_view code, std::uint16_t modifiers) {
  const bool digits = ((modifiers & mod::kNumLock) != 0) != ((modifiers & mod::kShift) != 0);
  if (digits) return code;
  if (const KeypadKey* entry = Find(kKeypadKeys, code)) return entry->cursorCode;
  return code;
}

// The character of a key event's `key`, when it is one character: named
// keys ("Enter", "Dead", "Unidentified") type nothing.
std::optional<char32_t> SingleCharacter(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t pos = 0;
  const char32_t character = platform::DecodeUtf8(key, pos);
  if (pos != key.size() || character == U'\uFFFD') return std::nullopt;
  return character;
}

// The character typed, as CP866 on the key that typed it, or on the key a US
// keyboard types it with when scan is 0.
std::optional<KeyStroke> TextStroke(std::string_view key, std::uint8_t scan) {
  const auto character = SingleCharacter(key);
  if (!character) return std::nullopt;
  const auto code = platform::UnicodeToCp866(*character);
  if (!code || *code < 0x20) return std::nullopt;
  if (scan == 0) return KeyForCharacter(*code);
  return KeyStroke{scan, *code};
}

}  // namespace

WebKeyPress MapWebKey(std::string_view code, std::string_view key, std::uint16_t modifiers) {
  // Keys held with the desktop's own modifier belong to the desktop.
  if ((modifiers & mod::kMeta) != 0) return {};
  for (const auto modifierKey : kModifierAndLockKeys) {
    if (code == modifierKey) return {};
  }
  // AltGr types characters; it is no Alt to the PC, nor the Ctrl some
  // systems report along with it.
  if ((modifiers & mod::kAltGraph) != 0) {
    modifiers &= static_cast<std::uint16_t>(~(mod::kAlt | mod::kCtrl));
  }
  const std::string_view place = KeypadAs(code, modifiers);
  if (place.empty()) return {};  // keypad 5 without Num Lock
  WebKeyPress press;
  if (const CommandKey* command = Find(kCommandKeys, place)) {
    const int column = (modifiers & mod::kAlt) != 0     ? 3
                       : (modifiers & mod::kCtrl) != 0  ? 2
                       : (modifiers & mod::kShift) != 0 ? 1
                                                        : 0;
    if (command->strokes[column] != KeyStroke{}) press.stroke = command->strokes[column];
    press.togglesInsert = place == "Insert";
    return press;
  }
  const TypingKey* typing = Find(kTypingKeys, place);
  if ((modifiers & mod::kAlt) != 0) {
    if (typing != nullptr) press.stroke = AltStroke(typing->scan);
  } else if ((modifiers & mod::kCtrl) != 0) {
    if (typing != nullptr) press.stroke = CtrlStroke(typing->scan);
  } else {
    // A key the PC lacks may still bring text, from a layout or an input method.
    press.stroke = TextStroke(key, typing != nullptr ? typing->scan : 0);
  }
  return press;
}

BiosShiftState WebShiftState(std::uint16_t modifiers, bool insertOn) {
  auto bit = [modifiers](std::uint16_t mask, int position) {
    return (modifiers & mask) != 0 ? static_cast<std::uint8_t>(1u << position) : std::uint8_t{0};
  };
  BiosShiftState state;
  state.flags1 = static_cast<std::uint8_t>(bit(mod::kRightShift, 0) | bit(mod::kLeftShift, 1) |
                                           bit(mod::kCtrl, 2) | bit(mod::kAlt, 3) |
                                           bit(mod::kScrollLock, 4) | bit(mod::kNumLock, 5) |
                                           bit(mod::kCapsLock, 6) | (insertOn ? 0x80 : 0x00));
  state.flags2 = static_cast<std::uint8_t>(bit(mod::kLeftCtrl, 0) | bit(mod::kLeftAlt, 1));
  return state;
}

}  // namespace host
