#pragma once
// Real key presses as the keystrokes a PC keyboard BIOS makes of them.
//
// Keys go by their place on the keyboard, so Ctrl and Alt combinations and
// the keys without a character work on any layout; what a key types comes
// from the host's text input, so a Russian layout types Cyrillic.

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace host {

struct PressedKey {
  // The keystroke the press makes by itself, if any.
  std::optional<platform::KeyStroke> stroke;
  // The press types the character its text input brings; the scan code that
  // character goes with (0 when the key has none).
  bool takesText = false;
  std::uint8_t textScan = 0;
  // Ins flips the BIOS insert state, whatever else is held.
  bool togglesInsert = false;
};

// modifiers: SDL_Keymod bits held with the key.
PressedKey MapKeyDown(SDL_Scancode scancode, std::uint16_t modifiers);

// A character of text input: its CP866 code on the key that typed it, or on
// the key a US keyboard types it with when textScan is 0. Empty for a
// character CP866 lacks.
std::optional<platform::KeyStroke> KeyForText(char32_t character, std::uint8_t textScan);

struct KeyboardFlags {
  std::uint8_t flags1 = 0;  // 40:17h
  std::uint8_t flags2 = 0;  // 40:18h
};

// The BIOS shift-state bytes for the modifiers held and the locks on;
// insertOn is the toggle the Ins key flips.
KeyboardFlags KeyboardFlagsFor(std::uint16_t modifiers, bool insertOn);

}  // namespace host
