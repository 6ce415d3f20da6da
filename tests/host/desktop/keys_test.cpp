#include "host/desktop/keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using host::MapKeyDown;
using platform::KeyStroke;

struct KeyCase {
  const char* name;
  SDL_Scancode key;
  std::uint16_t modifiers;
  std::optional<KeyStroke> stroke;
  bool takesText;
};

// Keys that make a keystroke by themselves, or deliberately none.
const KeyCase kKeyCases[] = {
    {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, KeyStroke{0x1C, 0x0D}, false},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, KeyStroke{0x1C, 0x0D}, false},
    {"Ctrl-Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, KeyStroke{0x1C, 0x0A}, false},
    {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, KeyStroke{0x01, 0x1B}, false},
    {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, KeyStroke{0x0F, 0x09}, false},
    {"Shift-Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, KeyStroke{0x0F, 0x00}, false},
    {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, KeyStroke{0x0E, 0x08}, false},
    {"Ctrl-A", SDL_SCANCODE_A, KMOD_LCTRL, KeyStroke{0x1E, 0x01}, false},
    {"Ctrl-C", SDL_SCANCODE_C, KMOD_RCTRL, KeyStroke{0x2E, 0x03}, false},
    {"Ctrl-Shift-Z", SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, KeyStroke{0x2C, 0x1A}, false},
    {"Ctrl-[", SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, KeyStroke{0x1A, 0x1B}, false},
    {"Ctrl-1 types nothing", SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt, false},
    {"F1", SDL_SCANCODE_F1, KMOD_NONE, KeyStroke{0x3B, 0x00}, false},
    {"F10", SDL_SCANCODE_F10, KMOD_NONE, KeyStroke{0x44, 0x00}, false},
    {"Shift-F1", SDL_SCANCODE_F1, KMOD_RSHIFT, KeyStroke{0x54, 0x00}, false},
    {"Ctrl-F1", SDL_SCANCODE_F1, KMOD_LCTRL, KeyStroke{0x5E, 0x00}, false},
    {"Alt-F1", SDL_SCANCODE_F1, KMOD_LALT, KeyStroke{0x68, 0x00}, false},
    {"Up", SDL_SCANCODE_UP, KMOD_NONE, KeyStroke{0x48, 0x00}, false},
    {"Del", SDL_SCANCODE_DELETE, KMOD_NONE, KeyStroke{0x53, 0x00}, false},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, KeyStroke{0x51, 0x00}, false},
    {"Ctrl-Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, KeyStroke{0x73, 0x00}, false},
    {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, KMOD_NONE, KeyStroke{0x48, 0x00}, false},
    {"keypad point without Num Lock", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, KeyStroke{0x53, 0x00},
     false},
    {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, KMOD_NONE, std::nullopt, false},
    {"keypad 8 with Num Lock and Shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT,
     KeyStroke{0x48, 0x00}, false},
    {"Alt-X", SDL_SCANCODE_X, KMOD_LALT, KeyStroke{0x2D, 0x00}, false},
    {"Alt-1", SDL_SCANCODE_1, KMOD_LALT, KeyStroke{0x78, 0x00}, false},
    {"Alt-=", SDL_SCANCODE_EQUALS, KMOD_RALT, KeyStroke{0x83, 0x00}, false},
    {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt, false},
    {"a letter with the desktop key", SDL_SCANCODE_A, KMOD_LGUI, std::nullopt, false},
    // Keys whose character comes with the text input that follows.
    {"a letter", SDL_SCANCODE_A, KMOD_NONE, std::nullopt, true},
    {"a shifted letter", SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, std::nullopt, true},
    {"a letter with AltGr", SDL_SCANCODE_Q, KMOD_MODE, std::nullopt, true},
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt, true},
    {"a key the PC lacks", SDL_SCANCODE_INTERNATIONAL1, KMOD_NONE, std::nullopt, true},
};

TEST(WindowKeysTest, KeysMakeTheirBiosKeystrokes) {
  for (const KeyCase& c : kKeyCases) {
    const platform::KeyPress press = MapKeyDown(c.key, c.modifiers);
    EXPECT_EQ(press.stroke, c.stroke) << c.name;
    EXPECT_EQ(press.typesText, c.takesText) << c.name;
  }
}

TEST(WindowKeysTest, TypedCharactersKeepTheScanCodeOfTheirKey) {
  // The key a Russian layout types ф with is the US A key.
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_A, KMOD_NONE).textScan, 0x1E);
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_KP_1, KMOD_NUM).textScan, 0x4F);
  EXPECT_EQ(MapKeyDown(SDL_SCANCODE_INTERNATIONAL1, KMOD_NONE).textScan, 0);
}

TEST(WindowKeysTest, InsTogglesTheInsertState) {
  EXPECT_TRUE(MapKeyDown(SDL_SCANCODE_INSERT, KMOD_NONE).togglesInsert);
  EXPECT_TRUE(MapKeyDown(SDL_SCANCODE_KP_0, KMOD_NONE).togglesInsert);
  EXPECT_FALSE(MapKeyDown(SDL_SCANCODE_KP_0, KMOD_NUM).togglesInsert);
}

TEST(WindowKeysTest, ModifiersAndLocksFillTheBiosFlagBytes) {
  EXPECT_EQ(host::KeyboardFlagsFor(KMOD_LSHIFT | KMOD_LCTRL, false).flags1, 0x06);
  EXPECT_EQ(host::KeyboardFlagsFor(KMOD_LSHIFT | KMOD_LCTRL, false).flags2, 0x01);
  EXPECT_EQ(host::KeyboardFlagsFor(KMOD_RSHIFT | KMOD_RALT | KMOD_NUM | KMOD_CAPS, false).flags1,
            0x69);
  EXPECT_EQ(host::KeyboardFlagsFor(KMOD_RSHIFT | KMOD_RALT, false).flags2, 0x00);
  EXPECT_EQ(host::KeyboardFlagsFor(KMOD_LALT | KMOD_SCROLL, true).flags1, 0x98);
  EXPECT_EQ(host::KeyboardFlagsFor(KMOD_LALT, false).flags2, 0x02);
}

}  // namespace
