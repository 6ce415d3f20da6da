// The same key with the same modifiers makes one keystroke in every
// frontend: the window (SDL's key events), the page (DOM key events) and a
// terminal (the sequences xterm and the CSI u form send).

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/keys.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/keys.h"
#include "host/web/keys.h"
#include "platform/pc_keyboard.h"

namespace {

using platform::KeyStroke;
namespace pc = platform::pc_key;

struct Key {
  const char* name;
  platform::PcKey key;
  SDL_Scancode sdl;
  const char* code;   // the DOM's name for its place
  const char* plain;  // what it types, unshifted and shifted (DOM `key`)
  const char* shifted;
  const char* terminal;  // its sequence, %d for xterm's modifier parameter
};

const Key kKeys[] = {
    {"Esc", pc::kEscape, SDL_SCANCODE_ESCAPE, "Escape", "Escape", "Escape", "\x1b[27;%du"},
    {"Backspace", pc::kBackspace, SDL_SCANCODE_BACKSPACE, "Backspace", "Backspace", "Backspace",
     "\x1b[127;%du"},
    {"Tab", pc::kTab, SDL_SCANCODE_TAB, "Tab", "Tab", "Tab", "\x1b[9;%du"},
    {"Enter", pc::kEnter, SDL_SCANCODE_RETURN, "Enter", "Enter", "Enter", "\x1b[27;%d;13~"},
    {"keypad Enter", pc::kKeypadEnter, SDL_SCANCODE_KP_ENTER, "NumpadEnter", "Enter", "Enter",
     "\x1bO%dM"},
    {"F1", pc::Function(1), SDL_SCANCODE_F1, "F1", "F1", "F1", "\x1b[1;%dP"},
    {"F4", pc::Function(4), SDL_SCANCODE_F4, "F4", "F4", "F4", "\x1b[1;%dS"},
    {"F5", pc::Function(5), SDL_SCANCODE_F5, "F5", "F5", "F5", "\x1b[15;%d~"},
    {"F10", pc::Function(10), SDL_SCANCODE_F10, "F10", "F10", "F10", "\x1b[21;%d~"},
    {"Home", pc::kHome, SDL_SCANCODE_HOME, "Home", "Home", "Home", "\x1b[1;%dH"},
    {"End", pc::kEnd, SDL_SCANCODE_END, "End", "End", "End", "\x1b[1;%dF"},
    {"Up", pc::kUp, SDL_SCANCODE_UP, "ArrowUp", "ArrowUp", "ArrowUp", "\x1b[1;%dA"},
    {"Down", pc::kDown, SDL_SCANCODE_DOWN, "ArrowDown", "ArrowDown", "ArrowDown", "\x1b[1;%dB"},
    {"Right", pc::kRight, SDL_SCANCODE_RIGHT, "ArrowRight", "ArrowRight", "ArrowRight",
     "\x1b[1;%dC"},
    {"Left", pc::kLeft, SDL_SCANCODE_LEFT, "ArrowLeft", "ArrowLeft", "ArrowLeft", "\x1b[1;%dD"},
    {"PgUp", pc::kPageUp, SDL_SCANCODE_PAGEUP, "PageUp", "PageUp", "PageUp", "\x1b[5;%d~"},
    {"PgDn", pc::kPageDown, SDL_SCANCODE_PAGEDOWN, "PageDown", "PageDown", "PageDown",
     "\x1b[6;%d~"},
    {"Ins", pc::kInsert, SDL_SCANCODE_INSERT, "Insert", "Insert", "Insert", "\x1b[2;%d~"},
    {"Del", pc::kDelete, SDL_SCANCODE_DELETE, "Delete", "Delete", "Delete", "\x1b[3;%d~"},
    {"a", {0x1E}, SDL_SCANCODE_A, "KeyA", "a", "A", "\x1b[97;%du"},
    {"x", {0x2D}, SDL_SCANCODE_X, "KeyX", "x", "X", "\x1b[120;%du"},
    {"1", {0x02}, SDL_SCANCODE_1, "Digit1", "1", "!", "\x1b[49;%du"},
    {"6", {0x07}, SDL_SCANCODE_6, "Digit6", "6", "^", "\x1b[54;%du"},
    {"-", {0x0C}, SDL_SCANCODE_MINUS, "Minus", "-", "_", "\x1b[45;%du"},
    {"[", {0x1A}, SDL_SCANCODE_LEFTBRACKET, "BracketLeft", "[", "{", "\x1b[91;%du"},
    {"space", pc::kSpace, SDL_SCANCODE_SPACE, "Space", " ", " ", "\x1b[32;%du"},
};

struct Modifiers {
  const char* name;
  bool shift, ctrl, alt;
};

const Modifiers kModifiers[] = {
    {"", false, false, false},    {"Shift-", true, false, false},     {"Ctrl-", false, true, false},
    {"Alt-", false, false, true}, {"Ctrl-Shift-", true, true, false},
};

std::optional<KeyStroke> FromWindow(const Key& key, const Modifiers& m) {
  const auto modifiers = static_cast<std::uint16_t>(
      (m.shift ? KMOD_LSHIFT : 0) | (m.ctrl ? KMOD_LCTRL : 0) | (m.alt ? KMOD_LALT : 0));
  const platform::KeyPress press = host::MapKeyDown(key.sdl, modifiers);
  if (!press.typesText) return press.stroke;
  // The character comes with the text input that follows the key.
  const char* text = m.shift ? key.shifted : key.plain;
  return platform::KeyForText(static_cast<unsigned char>(text[0]), press.textScan);
}

std::optional<KeyStroke> FromPage(const Key& key, const Modifiers& m) {
  namespace mod = host::web_modifier;
  const auto modifiers =
      static_cast<std::uint16_t>((m.shift ? mod::kLeftShift : 0) | (m.ctrl ? mod::kLeftCtrl : 0) |
                                 (m.alt ? mod::kLeftAlt : 0));
  return host::MapWebKey(key.code, m.shift ? key.shifted : key.plain, modifiers).stroke;
}

std::optional<KeyStroke> FromTerminal(const Key& key, const Modifiers& m) {
  char bytes[32];
  const int parameter =
      1 + (m.shift ? host::kShift : 0) + (m.alt ? host::kAlt : 0) + (m.ctrl ? host::kCtrl : 0);
  std::snprintf(bytes, sizeof bytes, key.terminal, parameter);
  host::KeyDecoder decoder;
  std::vector<host::TerminalKey> keys;
  decoder.Push(bytes, keys);
  decoder.Flush(keys);
  if (keys.size() != 1) return KeyStroke{0xFF, 0xFF};  // no key, or several: never right
  const host::TerminalInput input = host::TranslateKey(keys.front());
  if (input.kind != host::TerminalInput::Kind::Key) return std::nullopt;
  return input.key;
}

TEST(OneKeyboardTest, EveryFrontendMakesTheSameKeystroke) {
  for (const Key& key : kKeys) {
    for (const Modifiers& m : kModifiers) {
      SCOPED_TRACE(std::string(m.name) + key.name);
      const unsigned bits = (m.shift ? platform::key_modifier::kShift : 0u) |
                            (m.ctrl ? platform::key_modifier::kCtrl : 0u) |
                            (m.alt ? platform::key_modifier::kAlt : 0u);
      const auto expected = platform::PressKey(key.key, bits).stroke;
      EXPECT_EQ(FromWindow(key, m), expected);
      EXPECT_EQ(FromPage(key, m), expected);
      EXPECT_EQ(FromTerminal(key, m), expected);
    }
  }
}

// The keypad's digits: the terminal's application keypad sends them as
// typed with Num Lock on, and Shift turns them into cursor keys.
TEST(OneKeyboardTest, KeypadDigitsAgreeWithNumLockOn) {
  const SDL_Scancode sdl[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2,
                              SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5,
                              SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8,
                              SDL_SCANCODE_KP_9};
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string code = "Numpad" + std::to_string(digit);
    const std::string text = std::to_string(digit);
    const std::string terminal = std::string("\x1bO%d") + static_cast<char>('p' + digit);
    const Key key{"keypad digit", pc::Keypad(digit), sdl[digit],      code.c_str(),
                  text.c_str(),   "Shifted",         terminal.c_str()};
    for (const Modifiers& m : {kModifiers[0], kModifiers[1], kModifiers[2]}) {
      SCOPED_TRACE(std::string(m.name) + "keypad " + text);
      const unsigned bits = platform::key_modifier::kNumLock |
                            (m.shift ? platform::key_modifier::kShift : 0u) |
                            (m.ctrl ? platform::key_modifier::kCtrl : 0u);
      const auto expected = platform::PressKey(key.key, bits).stroke;
      const auto windowModifiers = static_cast<std::uint16_t>(
          KMOD_NUM | (m.shift ? KMOD_LSHIFT : 0) | (m.ctrl ? KMOD_LCTRL : 0));
      const platform::KeyPress window = host::MapKeyDown(key.sdl, windowModifiers);
      EXPECT_EQ(window.typesText
                    ? platform::KeyForText(static_cast<char32_t>('0' + digit), window.textScan)
                    : window.stroke,
                expected);
      namespace mod = host::web_modifier;
      const auto pageModifiers = static_cast<std::uint16_t>(
          mod::kNumLock | (m.shift ? mod::kLeftShift : 0) | (m.ctrl ? mod::kLeftCtrl : 0));
      EXPECT_EQ(host::MapWebKey(key.code, m.shift ? "End" : key.plain, pageModifiers).stroke,
                expected);
      EXPECT_EQ(FromTerminal(key, m), expected);
    }
  }
}

}  // namespace
