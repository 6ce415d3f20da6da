#include "host/web/keys.h"

#include <array>
#include <optional>

#include "platform/cp866.h"

namespace host {

namespace {

using platform::PcKey;
namespace mod = web_modifier;
namespace pc = platform::pc_key;

// A page names a key by its place (its `code`), as the PC's scan code does.
struct Place {
  std::string_view code;
  PcKey key;
};

constexpr auto kPlaces = std::to_array<Place>({
    {"Escape", pc::kEscape},
    {"Digit1", {0x02}},
    {"Digit2", {0x03}},
    {"Digit3", {0x04}},
    {"Digit4", {0x05}},
    {"Digit5", {0x06}},
    {"Digit6", {0x07}},
    {"Digit7", {0x08}},
    {"Digit8", {0x09}},
    {"Digit9", {0x0A}},
    {"Digit0", {0x0B}},
    {"Minus", {0x0C}},
    {"Equal", {0x0D}},
    {"Backspace", pc::kBackspace},
    {"Tab", pc::kTab},
    {"KeyQ", {0x10}},
    {"KeyW", {0x11}},
    {"KeyE", {0x12}},
    {"KeyR", {0x13}},
    {"KeyT", {0x14}},
    {"KeyY", {0x15}},
    {"KeyU", {0x16}},
    {"KeyI", {0x17}},
    {"KeyO", {0x18}},
    {"KeyP", {0x19}},
    {"BracketLeft", {0x1A}},
    {"BracketRight", {0x1B}},
    {"Enter", pc::kEnter},
    {"KeyA", {0x1E}},
    {"KeyS", {0x1F}},
    {"KeyD", {0x20}},
    {"KeyF", {0x21}},
    {"KeyG", {0x22}},
    {"KeyH", {0x23}},
    {"KeyJ", {0x24}},
    {"KeyK", {0x25}},
    {"KeyL", {0x26}},
    {"Semicolon", {0x27}},
    {"Quote", {0x28}},
    {"Backquote", {0x29}},
    {"Backslash", {0x2B}},
    {"KeyZ", {0x2C}},
    {"KeyX", {0x2D}},
    {"KeyC", {0x2E}},
    {"KeyV", {0x2F}},
    {"KeyB", {0x30}},
    {"KeyN", {0x31}},
    {"KeyM", {0x32}},
    {"Comma", {0x33}},
    {"Period", {0x34}},
    {"Slash", {0x35}},
    {"Space", pc::kSpace},
    {"IntlBackslash", {0x56}},
    {"F1", pc::Function(1)},
    {"F2", pc::Function(2)},
    {"F3", pc::Function(3)},
    {"F4", pc::Function(4)},
    {"F5", pc::Function(5)},
    {"F6", pc::Function(6)},
    {"F7", pc::Function(7)},
    {"F8", pc::Function(8)},
    {"F9", pc::Function(9)},
    {"F10", pc::Function(10)},
    {"Home", pc::kHome},
    {"ArrowUp", pc::kUp},
    {"PageUp", pc::kPageUp},
    {"ArrowLeft", pc::kLeft},
    {"ArrowRight", pc::kRight},
    {"End", pc::kEnd},
    {"ArrowDown", pc::kDown},
    {"PageDown", pc::kPageDown},
    {"Insert", pc::kInsert},
    {"Delete", pc::kDelete},
    {"NumpadEnter", pc::kKeypadEnter},
    {"NumpadDivide", pc::kKeypadDivide},
    {"NumpadMultiply", pc::kKeypadMultiply},
    {"NumpadSubtract", pc::kKeypadMinus},
    {"NumpadAdd", pc::kKeypadPlus},
    {"Numpad0", pc::Keypad(0)},
    {"Numpad1", pc::Keypad(1)},
    {"Numpad2", pc::Keypad(2)},
    {"Numpad3", pc::Keypad(3)},
    {"Numpad4", pc::Keypad(4)},
    {"Numpad5", pc::Keypad(5)},
    {"Numpad6", pc::Keypad(6)},
    {"Numpad7", pc::Keypad(7)},
    {"Numpad8", pc::Keypad(8)},
    {"Numpad9", pc::Keypad(9)},
    {"NumpadDecimal", pc::kKeypadPoint},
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

std::optional<PcKey> KeyAt(std::string_view code) {
  for (const Place& place : kPlaces) {
    if (place.code == code) return place.key;
  }
  return std::nullopt;
}

unsigned PcModifiers(std::uint16_t modifiers) {
  namespace m = platform::key_modifier;
  return ((modifiers & mod::kShift) != 0 ? m::kShift : 0u) |
         ((modifiers & mod::kCtrl) != 0 ? m::kCtrl : 0u) |
         ((modifiers & mod::kAlt) != 0 ? m::kAlt : 0u) |
         ((modifiers & mod::kNumLock) != 0 ? m::kNumLock : 0u);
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

}  // namespace

platform::KeyPress MapWebKey(std::string_view code, std::string_view key, std::uint16_t modifiers) {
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
  platform::KeyPress press;
  if (const auto place = KeyAt(code)) {
    press = platform::PressKey(*place, PcModifiers(modifiers));
  } else {
    // A key the PC lacks may still bring text, from a layout or an input method.
    press.typesText = (modifiers & (mod::kAlt | mod::kCtrl)) == 0;
  }
  if (press.typesText) {
    const auto character = SingleCharacter(key);
    press.stroke = character ? platform::KeyForText(*character, press.textScan) : std::nullopt;
  }
  return press;
}

std::vector<std::string_view> MappedWebKeyCodes() {
  std::vector<std::string_view> codes;
  codes.reserve(kPlaces.size());
  for (const Place& place : kPlaces) codes.push_back(place.code);
  return codes;
}

platform::ShiftFlags WebShiftState(std::uint16_t modifiers, bool insertOn) {
  auto held = [modifiers](std::uint16_t mask) { return (modifiers & mask) != 0; };
  platform::ShiftKeys keys;
  keys.leftShift = held(mod::kLeftShift);
  keys.rightShift = held(mod::kRightShift);
  keys.leftCtrl = held(mod::kLeftCtrl);
  keys.rightCtrl = held(mod::kRightCtrl);
  keys.leftAlt = held(mod::kLeftAlt);
  keys.rightAlt = held(mod::kRightAlt);
  keys.scrollLock = held(mod::kScrollLock);
  keys.numLock = held(mod::kNumLock);
  keys.capsLock = held(mod::kCapsLock);
  keys.insert = insertOn;
  return platform::ShiftFlagsFor(keys);
}

}  // namespace host
