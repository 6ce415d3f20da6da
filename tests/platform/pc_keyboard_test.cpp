#include "platform/pc_keyboard.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::KeyStroke;
using platform::PcKey;
using platform::PressKey;
namespace pc = platform::pc_key;
namespace mod = platform::key_modifier;

// Keystrokes as a PC/AT BIOS makes them, the enhanced keyboard's where the
// first keyboards had none.
TEST(PcKeyboardTest, KeysMakeTheBiosKeystrokes) {
  struct Case {
    const char* name;
    PcKey key;
    unsigned modifiers;
    std::optional<KeyStroke> stroke;
  };
  const Case cases[] = {
      {"a", {0x1E}, 0, KeyStroke{0x1E, 'a'}},
      {"Shift-a", {0x1E}, mod::kShift, KeyStroke{0x1E, 'A'}},
      {"Ctrl-a", {0x1E}, mod::kCtrl, KeyStroke{0x1E, 0x01}},
      {"Ctrl-Shift-z", {0x2C}, mod::kCtrl | mod::kShift, KeyStroke{0x2C, 0x1A}},
      {"Alt-x", {0x2D}, mod::kAlt, KeyStroke{0x2D, 0x00}},
      {"Alt outranks Ctrl", {0x2D}, mod::kAlt | mod::kCtrl, KeyStroke{0x2D, 0x00}},
      {"Alt-1", {0x02}, mod::kAlt, KeyStroke{0x78, 0x00}},
      {"Alt-=", {0x0D}, mod::kAlt, KeyStroke{0x83, 0x00}},
      {"Ctrl-1", {0x02}, mod::kCtrl, std::nullopt},
      {"Ctrl-2", {0x03}, mod::kCtrl, KeyStroke{0x03, 0x00}},
      {"Ctrl-6", {0x07}, mod::kCtrl, KeyStroke{0x07, 0x1E}},
      {"Ctrl--", {0x0C}, mod::kCtrl, KeyStroke{0x0C, 0x1F}},
      {"Ctrl-[", {0x1A}, mod::kCtrl, KeyStroke{0x1A, 0x1B}},
      {"Ctrl-\\", {0x2B}, mod::kCtrl, KeyStroke{0x2B, 0x1C}},
      {"Ctrl-]", {0x1B}, mod::kCtrl, KeyStroke{0x1B, 0x1D}},
      {"Ctrl-Space", pc::kSpace, mod::kCtrl, KeyStroke{0x39, 0x20}},
      {"Enter", pc::kEnter, 0, KeyStroke{0x1C, 0x0D}},
      {"Ctrl-Enter", pc::kEnter, mod::kCtrl, KeyStroke{0x1C, 0x0A}},
      {"Alt-Enter", pc::kEnter, mod::kAlt, KeyStroke{0x1C, 0x00}},
      {"Alt-keypad Enter", pc::kKeypadEnter, mod::kAlt, KeyStroke{0xA6, 0x00}},
      {"Esc", pc::kEscape, 0, KeyStroke{0x01, 0x1B}},
      {"Ctrl-Backspace", pc::kBackspace, mod::kCtrl, KeyStroke{0x0E, 0x7F}},
      {"Shift-Tab", pc::kTab, mod::kShift, KeyStroke{0x0F, 0x00}},
      {"Ctrl-Tab", pc::kTab, mod::kCtrl, KeyStroke{0x94, 0x00}},
      {"F1", pc::Function(1), 0, KeyStroke{0x3B, 0x00}},
      {"Shift-F1", pc::Function(1), mod::kShift, KeyStroke{0x54, 0x00}},
      {"Ctrl-F5", pc::Function(5), mod::kCtrl, KeyStroke{0x62, 0x00}},
      {"Alt-F10", pc::Function(10), mod::kAlt, KeyStroke{0x71, 0x00}},
      {"Up", pc::kUp, 0, KeyStroke{0x48, 0x00}},
      {"Shift-Up", pc::kUp, mod::kShift, KeyStroke{0x48, 0x00}},
      {"Ctrl-Up", pc::kUp, mod::kCtrl, KeyStroke{0x8D, 0x00}},
      {"Alt-Home", pc::kHome, mod::kAlt, KeyStroke{0x97, 0x00}},
      {"Ctrl-PgDn", pc::kPageDown, mod::kCtrl, KeyStroke{0x76, 0x00}},
      {"Ctrl-Del", pc::kDelete, mod::kCtrl, KeyStroke{0x93, 0x00}},
      // The keypad: cursor keys without Num Lock, digits with it, Shift
      // turning it round; 5 is no cursor key.
      {"keypad 8", pc::Keypad(8), 0, KeyStroke{0x48, 0x00}},
      {"keypad 8 with Num Lock", pc::Keypad(8), mod::kNumLock, KeyStroke{0x48, '8'}},
      {"Shift-keypad 8", pc::Keypad(8), mod::kShift, KeyStroke{0x48, '8'}},
      {"Shift-keypad 8 with Num Lock", pc::Keypad(8), mod::kShift | mod::kNumLock,
       KeyStroke{0x48, 0x00}},
      {"Ctrl-keypad 4", pc::Keypad(4), mod::kCtrl, KeyStroke{0x73, 0x00}},
      {"keypad 5", pc::Keypad(5), 0, std::nullopt},
      {"keypad 5 with Num Lock", pc::Keypad(5), mod::kNumLock, KeyStroke{0x4C, '5'}},
      {"keypad point", pc::kKeypadPoint, 0, KeyStroke{0x53, 0x00}},
      {"keypad /", pc::kKeypadDivide, 0, KeyStroke{0x35, '/'}},
      {"keypad *", pc::kKeypadMultiply, mod::kShift, KeyStroke{0x37, '*'}},
      {"no such key", {0x45}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PressKey(c.key, c.modifiers).stroke, c.stroke);
  }
}

TEST(PcKeyboardTest, TypingKeysTypeTextAndInsFlipsTheInsertState) {
  EXPECT_TRUE(PressKey({0x1E}, mod::kShift).typesText);
  EXPECT_EQ(PressKey({0x1E}, 0).textScan, 0x1E);
  EXPECT_EQ(PressKey(pc::Keypad(1), mod::kNumLock).textScan, 0x4F);
  EXPECT_FALSE(PressKey({0x1E}, mod::kCtrl).typesText);
  EXPECT_FALSE(PressKey(pc::kEnter, 0).typesText);
  EXPECT_FALSE(PressKey(pc::Keypad(1), 0).typesText);
  EXPECT_TRUE(PressKey(pc::kInsert, mod::kCtrl).togglesInsert);
  EXPECT_TRUE(PressKey(pc::Keypad(0), 0).togglesInsert);
  EXPECT_FALSE(PressKey(pc::Keypad(0), mod::kNumLock).togglesInsert);
}

// Every printable ASCII character has its key on a US keyboard, and that key
// types it back.
TEST(PcKeyboardTest, EveryAsciiCharacterHasItsUsKey) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    const auto us = platform::UsKeyFor(static_cast<std::uint8_t>(c));
    ASSERT_TRUE(us) << c;
    EXPECT_FALSE(us->key.grey) << c;
    const auto stroke = PressKey(us->key, us->shifted ? mod::kShift : 0).stroke;
    EXPECT_EQ(stroke, (KeyStroke{us->key.scan, static_cast<std::uint8_t>(c)})) << c;
  }
  // The main block's keys, not the keypad's.
  EXPECT_EQ(platform::UsKeyFor('*')->key, (PcKey{0x09}));
  EXPECT_EQ(platform::UsKeyFor('7')->key, (PcKey{0x08}));
  EXPECT_EQ(platform::UsKeyFor('\\')->key, (PcKey{0x2B}));
  EXPECT_FALSE(platform::UsKeyFor(0x7F));
}

TEST(PcKeyboardTest, CharactersOnTheirKeys) {
  EXPECT_EQ(platform::KeyForCharacter('A'), (KeyStroke{0x1E, 'A'}));
  EXPECT_EQ(platform::KeyForCharacter(0x0D), (KeyStroke{0x1C, 0x0D}));
  EXPECT_EQ(platform::KeyForCharacter(0x9F), (KeyStroke{0x00, 0x9F}));  // Я
  // A Russian layout types ф on the US A key.
  EXPECT_EQ(platform::KeyForText(U'ф', 0x1E), (KeyStroke{0x1E, 0xE4}));
  EXPECT_EQ(platform::KeyForText(U'№', 0x04), (KeyStroke{0x04, 0xFC}));
  EXPECT_EQ(platform::KeyForText(U'A', 0), (KeyStroke{0x1E, 'A'}));
  EXPECT_EQ(platform::KeyForText(U'€', 0x12), std::nullopt);
  EXPECT_EQ(platform::KeyForText(U'\r', 0x1C), std::nullopt);
}

TEST(PcKeyboardTest, ShiftFlagsTellLeftFromRight) {
  platform::ShiftKeys keys;
  keys.leftShift = keys.rightCtrl = keys.numLock = keys.insert = true;
  EXPECT_EQ(platform::ShiftFlagsFor(keys).flags1, 0x02 | 0x04 | 0x20 | 0x80);
  EXPECT_EQ(platform::ShiftFlagsFor(keys).flags2, 0x00);
  keys = {};
  keys.rightShift = keys.leftCtrl = keys.leftAlt = keys.capsLock = keys.scrollLock = true;
  EXPECT_EQ(platform::ShiftFlagsFor(keys).flags1, 0x01 | 0x04 | 0x08 | 0x10 | 0x40);
  EXPECT_EQ(platform::ShiftFlagsFor(keys).flags2, 0x01 | 0x02);
}

}  // namespace
