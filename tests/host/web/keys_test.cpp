#include "host/web/keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using host::MapWebKey;
using platform::KeyStroke;
namespace mod = host::web_modifier;

struct KeyCase {
  const char* name;
  const char* code;
  const char* key;
  std::uint16_t modifiers;
  std::optional<KeyStroke> stroke;
};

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
    const auto press = MapWebKey(c.code, c.key, c.modifiers);
    EXPECT_EQ(press.stroke, c.stroke);
  }
}

TEST(WebKeysTest, InsFlipsTheInsertStateAlsoFromTheKeypad) {
  EXPECT_TRUE(MapWebKey("Insert", "Insert", 0).togglesInsert);
  EXPECT_TRUE(MapWebKey("Numpad0", "Insert", 0).togglesInsert);
  EXPECT_FALSE(MapWebKey("Numpad0", "0", mod::kNumLock).togglesInsert);
  EXPECT_FALSE(MapWebKey("KeyI", "i", 0).togglesInsert);
}

TEST(WebKeysTest, ShiftStateBytesTellLeftFromRight) {
  auto state = host::WebShiftState(mod::kLeftShift | mod::kRightCtrl | mod::kNumLock, true);
  EXPECT_EQ(state.flags1, 0x02 | 0x04 | 0x20 | 0x80);
  EXPECT_EQ(state.flags2, 0x00);
  state = host::WebShiftState(
      mod::kRightShift | mod::kLeftCtrl | mod::kLeftAlt | mod::kCapsLock | mod::kScrollLock, false);
  EXPECT_EQ(state.flags1, 0x01 | 0x04 | 0x08 | 0x10 | 0x40);
  EXPECT_EQ(state.flags2, 0x01 | 0x02);
}

}  // namespace
