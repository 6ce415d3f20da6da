#pragma once
// Real key presses as the PC keys they stand for.
//
// Keys go by their place on the keyboard, so Ctrl and Alt combinations and
// the keys without a character work on any layout; what a key types comes
// from the host's text input, so a Russian layout types Cyrillic. The
// keystrokes themselves come from the PC keyboard's table.

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

#include "platform/pc_keyboard.h"

namespace host {

// modifiers: SDL_Keymod bits held with the key. A press that types text
// has no stroke of its own: its character comes with the text input that
// follows, on textScan (0 for a key the PC lacks, which may still bring
// text from a layout or an input method).
platform::KeyPress MapKeyDown(SDL_Scancode scancode, std::uint16_t modifiers);

// The BIOS shift-state bytes for the modifiers held and the locks on;
// insertOn is the toggle the Ins key flips.
platform::ShiftFlags KeyboardFlagsFor(std::uint16_t modifiers, bool insertOn);

}  // namespace host
