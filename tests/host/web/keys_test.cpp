/*
 * Checks MapWebKey, which turns a browser key event into a BIOS keystroke (scan code and
 * character), along with WebShiftState and MappedWebKeyCodes. A browser event is given as its
 * physical code, its typed key text and a modifier bitmask. The scan code comes from the physical
 * position, so other layouts still land on PC keys, while the character comes from the typed text
 * or from Ctrl, Alt or the keypad state. A key with no BIOS meaning maps to no stroke, and the
 * frontend then drops it.
 */
#include "host/web/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

namespace {

using host::MapWebKey;
using platform::KeyStroke;
namespace mod = host::web_modifier;

// One table row: code is the browser's physical key name, key is the text the layout typed, and
// stroke is the expected result or nullopt when nothing is typed.
struct KeyCase {
  const char* name;
  const char* code;
  const char* key;
  std::uint16_t modifiers;
  std::optional<KeyStroke> stroke;
};

// Ctrl takes the control character from the key's position, so Ctrl-A works the same on a Cyrillic
// layout. Alt gives character 0 with the BIOS's own Alt scan codes, and Shift, Ctrl and Alt pick
// other scan codes for F-keys and cursor keys. A keypad digit with Num Lock keeps the keypad's
// scan code and adds the digit as the character.
const KeyCase kKeyCases[] = {
    {"a", "KeyA", "a", 0, KeyStroke{0x1E, 'a'}},
    {"Shift-a", "KeyA", "A", mod::kLeftShift, KeyStroke{0x1E, 'A'}},
    // A Russian layout types on the same places.
    {"Cyrillic a", "KeyF", "а", 0, KeyStroke{0x21, 0xA0}},
    {"Cyrillic YO", "Backquote", "Ё", mod::kRightShift, KeyStroke{0x29, 0xF0}},
    {"Ctrl-A", "KeyA", "a", mod::kLeftCtrl, KeyStroke{0x1E, 0x01}},
    {"Ctrl-A on a Russian layout", "KeyA", "ф", mod::kRightCtrl, KeyStroke{0x1E, 0x01}},
    {"Ctrl-[", "BracketLeft", "[", mod::kLeftCtrl, KeyStroke{0x1A, 0x1B}},
    {"Ctrl-1 types nothing", "Digit1", "1", mod::kLeftCtrl, std::nullopt},
    {"Alt-X", "KeyX", "x", mod::kLeftAlt, KeyStroke{0x2D, 0x00}},
    {"Alt-1", "Digit1", "1", mod::kRightAlt, KeyStroke{0x78, 0x00}},
    {"Enter", "Enter", "Enter", 0, KeyStroke{0x1C, 0x0D}},
    {"Ctrl-Enter", "Enter", "Enter", mod::kLeftCtrl, KeyStroke{0x1C, 0x0A}},
    {"keypad Enter", "NumpadEnter", "Enter", 0, KeyStroke{0x1C, 0x0D}},
    {"Esc", "Escape", "Escape", 0, KeyStroke{0x01, 0x1B}},
    {"Shift-Tab", "Tab", "Tab", mod::kLeftShift, KeyStroke{0x0F, 0x00}},
    {"F1", "F1", "F1", 0, KeyStroke{0x3B, 0x00}},
    {"Shift-F1", "F1", "F1", mod::kRightShift, KeyStroke{0x54, 0x00}},
    {"Alt-F10", "F10", "F10", mod::kLeftAlt, KeyStroke{0x71, 0x00}},
    {"Up", "ArrowUp", "ArrowUp", 0, KeyStroke{0x48, 0x00}},
    {"Delete", "Delete", "Delete", 0, KeyStroke{0x53, 0x00}},
    {"Insert", "Insert", "Insert", 0, KeyStroke{0x52, 0x00}},
    {"Ctrl-Delete", "Delete", "Delete", mod::kLeftCtrl, KeyStroke{0x93, 0x00}},
    {"keypad point as Delete", "NumpadDecimal", "Delete", 0, KeyStroke{0x53, 0x00}},
    {"Ctrl-Left", "ArrowLeft", "ArrowLeft", mod::kRightCtrl, KeyStroke{0x73, 0x00}},
    // The keypad: cursor keys without Num Lock, digits with it, Shift turns it round.
    {"keypad 1 as End", "Numpad1", "End", 0, KeyStroke{0x4F, 0x00}},
    {"keypad 1 with Num Lock", "Numpad1", "1", mod::kNumLock, KeyStroke{0x4F, '1'}},
    {"Shift-keypad 1 with Num Lock", "Numpad1", "End", mod::kNumLock | mod::kLeftShift,
     KeyStroke{0x4F, 0x00}},
    {"keypad 5 without Num Lock", "Numpad5", "Clear", 0, std::nullopt},
    {"keypad +", "NumpadAdd", "+", 0, KeyStroke{0x4E, '+'}},
    // AltGr types text; some systems report Ctrl and Alt with it.
    {"AltGr-q", "KeyQ", "@", mod::kAltGraph | mod::kLeftCtrl | mod::kRightAlt,
     KeyStroke{0x10, '@'}},
    {"a character CP866 lacks", "KeyE", "€", mod::kAltGraph, std::nullopt},
    {"a dead key", "BracketLeft", "Dead", 0, std::nullopt},
    {"a key the PC lacks types its character", "IntlRo", "\\", 0, KeyStroke{0x2B, '\\'}},
    {"a key the PC lacks without text", "F12", "F12", 0, std::nullopt},
    {"the desktop's modifier", "KeyA", "a", mod::kMeta, std::nullopt},
    {"Shift alone", "ShiftLeft", "Shift", mod::kLeftShift, std::nullopt},
};

TEST(WebKeysTest, KeysMakeTheBiosKeystrokes) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // Only the stroke is compared here; togglesInsert is checked in its own test.
    const auto press = MapWebKey(c.code, c.key, c.modifiers);
    EXPECT_EQ(press.stroke, c.stroke);
  }
}

// Code is a string_view so that it can be compared as a set with the codes the mapper reports.
struct PlainKey {
  std::string_view code;
  const char* key;
  std::optional<KeyStroke> stroke;
};

// Every key the page maps, pressed alone with Num Lock off, as a US
// keyboard's BIOS has it.
const PlainKey kPlainKeys[] = {
    {"Escape", "Escape", KeyStroke{0x01, 0x1B}},
    {"Digit1", "1", KeyStroke{0x02, '1'}},
    {"Digit2", "2", KeyStroke{0x03, '2'}},
    {"Digit3", "3", KeyStroke{0x04, '3'}},
    {"Digit4", "4", KeyStroke{0x05, '4'}},
    {"Digit5", "5", KeyStroke{0x06, '5'}},
    {"Digit6", "6", KeyStroke{0x07, '6'}},
    {"Digit7", "7", KeyStroke{0x08, '7'}},
    {"Digit8", "8", KeyStroke{0x09, '8'}},
    {"Digit9", "9", KeyStroke{0x0A, '9'}},
    {"Digit0", "0", KeyStroke{0x0B, '0'}},
    {"Minus", "-", KeyStroke{0x0C, '-'}},
    {"Equal", "=", KeyStroke{0x0D, '='}},
    {"Backspace", "Backspace", KeyStroke{0x0E, 0x08}},
    {"Tab", "Tab", KeyStroke{0x0F, 0x09}},
    {"KeyQ", "q", KeyStroke{0x10, 'q'}},
    {"KeyW", "w", KeyStroke{0x11, 'w'}},
    {"KeyE", "e", KeyStroke{0x12, 'e'}},
    {"KeyR", "r", KeyStroke{0x13, 'r'}},
    {"KeyT", "t", KeyStroke{0x14, 't'}},
    {"KeyY", "y", KeyStroke{0x15, 'y'}},
    {"KeyU", "u", KeyStroke{0x16, 'u'}},
    {"KeyI", "i", KeyStroke{0x17, 'i'}},
    {"KeyO", "o", KeyStroke{0x18, 'o'}},
    {"KeyP", "p", KeyStroke{0x19, 'p'}},
    {"BracketLeft", "[", KeyStroke{0x1A, '['}},
    {"BracketRight", "]", KeyStroke{0x1B, ']'}},
    {"Enter", "Enter", KeyStroke{0x1C, 0x0D}},
    {"KeyA", "a", KeyStroke{0x1E, 'a'}},
    {"KeyS", "s", KeyStroke{0x1F, 's'}},
    {"KeyD", "d", KeyStroke{0x20, 'd'}},
    {"KeyF", "f", KeyStroke{0x21, 'f'}},
    {"KeyG", "g", KeyStroke{0x22, 'g'}},
    {"KeyH", "h", KeyStroke{0x23, 'h'}},
    {"KeyJ", "j", KeyStroke{0x24, 'j'}},
    {"KeyK", "k", KeyStroke{0x25, 'k'}},
    {"KeyL", "l", KeyStroke{0x26, 'l'}},
    {"Semicolon", ";", KeyStroke{0x27, ';'}},
    {"Quote", "'", KeyStroke{0x28, '\''}},
    {"Backquote", "`", KeyStroke{0x29, '`'}},
    {"Backslash", "\\", KeyStroke{0x2B, '\\'}},
    {"KeyZ", "z", KeyStroke{0x2C, 'z'}},
    {"KeyX", "x", KeyStroke{0x2D, 'x'}},
    {"KeyC", "c", KeyStroke{0x2E, 'c'}},
    {"KeyV", "v", KeyStroke{0x2F, 'v'}},
    {"KeyB", "b", KeyStroke{0x30, 'b'}},
    {"KeyN", "n", KeyStroke{0x31, 'n'}},
    {"KeyM", "m", KeyStroke{0x32, 'm'}},
    {"Comma", ",", KeyStroke{0x33, ','}},
    {"Period", ".", KeyStroke{0x34, '.'}},
    {"Slash", "/", KeyStroke{0x35, '/'}},
    {"Space", " ", KeyStroke{0x39, ' '}},
    {"IntlBackslash", "\\", KeyStroke{0x56, '\\'}},
    {"F1", "F1", KeyStroke{0x3B, 0x00}},
    {"F2", "F2", KeyStroke{0x3C, 0x00}},
    {"F3", "F3", KeyStroke{0x3D, 0x00}},
    {"F4", "F4", KeyStroke{0x3E, 0x00}},
    {"F5", "F5", KeyStroke{0x3F, 0x00}},
    {"F6", "F6", KeyStroke{0x40, 0x00}},
    {"F7", "F7", KeyStroke{0x41, 0x00}},
    {"F8", "F8", KeyStroke{0x42, 0x00}},
    {"F9", "F9", KeyStroke{0x43, 0x00}},
    {"F10", "F10", KeyStroke{0x44, 0x00}},
    {"Home", "Home", KeyStroke{0x47, 0x00}},
    {"ArrowUp", "ArrowUp", KeyStroke{0x48, 0x00}},
    {"PageUp", "PageUp", KeyStroke{0x49, 0x00}},
    {"ArrowLeft", "ArrowLeft", KeyStroke{0x4B, 0x00}},
    {"ArrowRight", "ArrowRight", KeyStroke{0x4D, 0x00}},
    {"End", "End", KeyStroke{0x4F, 0x00}},
    {"ArrowDown", "ArrowDown", KeyStroke{0x50, 0x00}},
    {"PageDown", "PageDown", KeyStroke{0x51, 0x00}},
    {"Insert", "Insert", KeyStroke{0x52, 0x00}},
    {"Delete", "Delete", KeyStroke{0x53, 0x00}},
    {"NumpadEnter", "Enter", KeyStroke{0x1C, 0x0D}},
    {"NumpadDivide", "/", KeyStroke{0x35, '/'}},
    {"NumpadMultiply", "*", KeyStroke{0x37, '*'}},
    {"NumpadSubtract", "-", KeyStroke{0x4A, '-'}},
    {"NumpadAdd", "+", KeyStroke{0x4E, '+'}},
    {"Numpad0", "Insert", KeyStroke{0x52, 0x00}},
    {"Numpad1", "End", KeyStroke{0x4F, 0x00}},
    {"Numpad2", "ArrowDown", KeyStroke{0x50, 0x00}},
    {"Numpad3", "PageDown", KeyStroke{0x51, 0x00}},
    {"Numpad4", "ArrowLeft", KeyStroke{0x4B, 0x00}},
    {"Numpad6", "ArrowRight", KeyStroke{0x4D, 0x00}},
    {"Numpad7", "Home", KeyStroke{0x47, 0x00}},
    {"Numpad8", "ArrowUp", KeyStroke{0x48, 0x00}},
    {"Numpad9", "PageUp", KeyStroke{0x49, 0x00}},
    {"Numpad5", "Clear", std::nullopt},
    {"NumpadDecimal", "Delete", KeyStroke{0x53, 0x00}},
};

// The set comparison catches a code missing from either the table or the mapper's list. The size
// check then catches a code the mapper lists twice. Together they keep the table in step with
// every key the page maps.
TEST(WebKeysTest, EveryMappedKeyAloneMakesItsBiosKeystroke) {
  std::set<std::string_view> tested;
  for (const PlainKey& c : kPlainKeys) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MapWebKey(c.code, c.key, 0).stroke, c.stroke);
    tested.insert(c.code);
  }
  const auto mapped = host::MappedWebKeyCodes();
  EXPECT_EQ(tested, std::set<std::string_view>(mapped.begin(), mapped.end()));
  EXPECT_EQ(mapped.size(), std::size(kPlainKeys));
}

// Insert toggling goes by the key's meaning: keypad 0 toggles when it acts as Ins, but not when
// Num Lock makes it a digit.
TEST(WebKeysTest, InsFlipsTheInsertStateAlsoFromTheKeypad) {
  EXPECT_TRUE(MapWebKey("Insert", "Insert", 0).togglesInsert);
  EXPECT_TRUE(MapWebKey("Numpad0", "Insert", 0).togglesInsert);
  EXPECT_FALSE(MapWebKey("Numpad0", "0", mod::kNumLock).togglesInsert);
  EXPECT_FALSE(MapWebKey("KeyI", "i", 0).togglesInsert);
}

TEST(WebKeysTest, ShiftStateBytesTellLeftFromRight) {
  auto state = host::WebShiftState(mod::kLeftShift | mod::kRightCtrl | mod::kNumLock, true);
  // In the BIOS's first flag byte, right Shift is 0x01, left Shift 0x02, either Ctrl 0x04, either
  // Alt 0x08, Scroll Lock 0x10, Num Lock 0x20, Caps Lock 0x40 and insert mode 0x80, set by the
  // second argument.
  EXPECT_EQ(state.flags1, 0x02 | 0x04 | 0x20 | 0x80);
  EXPECT_EQ(state.flags2, 0x00);
  state = host::WebShiftState(
      mod::kRightShift | mod::kLeftCtrl | mod::kLeftAlt | mod::kCapsLock | mod::kScrollLock, false);
  EXPECT_EQ(state.flags1, 0x01 | 0x04 | 0x08 | 0x10 | 0x40);
  // The second byte marks the left-hand Ctrl (0x01) and left-hand Alt (0x02) only, so the
  // right-hand keys set nothing there.
  EXPECT_EQ(state.flags2, 0x01 | 0x02);
}

}  // namespace
