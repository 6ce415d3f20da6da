#include "host/desktop/keys.h"

#include <array>

namespace host {

namespace {

using platform::PcKey;
namespace pc = platform::pc_key;

// SDL names a key by its place, as the PC's scan code does.
struct Place {
  SDL_Scancode sdl;
  PcKey key;
};

constexpr auto kPlaces = std::to_array<Place>({
    {SDL_SCANCODE_ESCAPE, pc::kEscape},
    {SDL_SCANCODE_1, {0x02}},
    {SDL_SCANCODE_2, {0x03}},
    {SDL_SCANCODE_3, {0x04}},
    {SDL_SCANCODE_4, {0x05}},
    {SDL_SCANCODE_5, {0x06}},
    {SDL_SCANCODE_6, {0x07}},
    {SDL_SCANCODE_7, {0x08}},
    {SDL_SCANCODE_8, {0x09}},
    {SDL_SCANCODE_9, {0x0A}},
    {SDL_SCANCODE_0, {0x0B}},
    {SDL_SCANCODE_MINUS, {0x0C}},
    {SDL_SCANCODE_EQUALS, {0x0D}},
    {SDL_SCANCODE_BACKSPACE, pc::kBackspace},
    {SDL_SCANCODE_TAB, pc::kTab},
    {SDL_SCANCODE_Q, {0x10}},
    {SDL_SCANCODE_W, {0x11}},
    {SDL_SCANCODE_E, {0x12}},
    {SDL_SCANCODE_R, {0x13}},
    {SDL_SCANCODE_T, {0x14}},
    {SDL_SCANCODE_Y, {0x15}},
    {SDL_SCANCODE_U, {0x16}},
    {SDL_SCANCODE_I, {0x17}},
    {SDL_SCANCODE_O, {0x18}},
    {SDL_SCANCODE_P, {0x19}},
    {SDL_SCANCODE_LEFTBRACKET, {0x1A}},
    {SDL_SCANCODE_RIGHTBRACKET, {0x1B}},
    {SDL_SCANCODE_RETURN, pc::kEnter},
    {SDL_SCANCODE_A, {0x1E}},
    {SDL_SCANCODE_S, {0x1F}},
    {SDL_SCANCODE_D, {0x20}},
    {SDL_SCANCODE_F, {0x21}},
    {SDL_SCANCODE_G, {0x22}},
    {SDL_SCANCODE_H, {0x23}},
    {SDL_SCANCODE_J, {0x24}},
    {SDL_SCANCODE_K, {0x25}},
    {SDL_SCANCODE_L, {0x26}},
    {SDL_SCANCODE_SEMICOLON, {0x27}},
    {SDL_SCANCODE_APOSTROPHE, {0x28}},
    {SDL_SCANCODE_GRAVE, {0x29}},
    {SDL_SCANCODE_BACKSLASH, {0x2B}},
    {SDL_SCANCODE_NONUSHASH, {0x2B}},
    {SDL_SCANCODE_Z, {0x2C}},
    {SDL_SCANCODE_X, {0x2D}},
    {SDL_SCANCODE_C, {0x2E}},
    {SDL_SCANCODE_V, {0x2F}},
    {SDL_SCANCODE_B, {0x30}},
    {SDL_SCANCODE_N, {0x31}},
    {SDL_SCANCODE_M, {0x32}},
    {SDL_SCANCODE_COMMA, {0x33}},
    {SDL_SCANCODE_PERIOD, {0x34}},
    {SDL_SCANCODE_SLASH, {0x35}},
    {SDL_SCANCODE_SPACE, pc::kSpace},
    {SDL_SCANCODE_NONUSBACKSLASH, {0x56}},
    {SDL_SCANCODE_F1, pc::Function(1)},
    {SDL_SCANCODE_F2, pc::Function(2)},
    {SDL_SCANCODE_F3, pc::Function(3)},
    {SDL_SCANCODE_F4, pc::Function(4)},
    {SDL_SCANCODE_F5, pc::Function(5)},
    {SDL_SCANCODE_F6, pc::Function(6)},
    {SDL_SCANCODE_F7, pc::Function(7)},
    {SDL_SCANCODE_F8, pc::Function(8)},
    {SDL_SCANCODE_F9, pc::Function(9)},
    {SDL_SCANCODE_F10, pc::Function(10)},
    {SDL_SCANCODE_HOME, pc::kHome},
    {SDL_SCANCODE_UP, pc::kUp},
    {SDL_SCANCODE_PAGEUP, pc::kPageUp},
    {SDL_SCANCODE_LEFT, pc::kLeft},
    {SDL_SCANCODE_RIGHT, pc::kRight},
    {SDL_SCANCODE_END, pc::kEnd},
    {SDL_SCANCODE_DOWN, pc::kDown},
    {SDL_SCANCODE_PAGEDOWN, pc::kPageDown},
    {SDL_SCANCODE_INSERT, pc::kInsert},
    {SDL_SCANCODE_DELETE, pc::kDelete},
    {SDL_SCANCODE_KP_ENTER, pc::kKeypadEnter},
    {SDL_SCANCODE_KP_DIVIDE, pc::kKeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, pc::kKeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, pc::kKeypadMinus},
    {SDL_SCANCODE_KP_PLUS, pc::kKeypadPlus},
    {SDL_SCANCODE_KP_0, pc::Keypad(0)},
    {SDL_SCANCODE_KP_1, pc::Keypad(1)},
    {SDL_SCANCODE_KP_2, pc::Keypad(2)},
    {SDL_SCANCODE_KP_3, pc::Keypad(3)},
    {SDL_SCANCODE_KP_4, pc::Keypad(4)},
    {SDL_SCANCODE_KP_5, pc::Keypad(5)},
    {SDL_SCANCODE_KP_6, pc::Keypad(6)},
    {SDL_SCANCODE_KP_7, pc::Keypad(7)},
    {SDL_SCANCODE_KP_8, pc::Keypad(8)},
    {SDL_SCANCODE_KP_9, pc::Keypad(9)},
    {SDL_SCANCODE_KP_PERIOD, pc::kKeypadPoint},
});

bool IsModifierOrLock(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

unsigned PcModifiers(std::uint16_t modifiers) {
  namespace m = platform::key_modifier;
  return ((modifiers & KMOD_SHIFT) != 0 ? m::kShift : 0u) |
         ((modifiers & KMOD_CTRL) != 0 ? m::kCtrl : 0u) |
         ((modifiers & KMOD_ALT) != 0 ? m::kAlt : 0u) |
         ((modifiers & KMOD_NUM) != 0 ? m::kNumLock : 0u);
}

}  // namespace

platform::KeyPress MapKeyDown(SDL_Scancode scancode, std::uint16_t modifiers) {
  // Keys held with the desktop's own modifier belong to the desktop.
  if ((modifiers & KMOD_GUI) != 0 || IsModifierOrLock(scancode)) return {};
  // AltGr types characters; it is no Alt to the PC.
  if ((modifiers & KMOD_MODE) != 0) modifiers &= static_cast<std::uint16_t>(~KMOD_ALT);
  for (const Place& place : kPlaces) {
    if (place.sdl != scancode) continue;
    platform::KeyPress press = platform::PressKey(place.key, PcModifiers(modifiers));
    if (press.typesText) press.stroke.reset();
    return press;
  }
  platform::KeyPress press;
  press.typesText = (modifiers & (KMOD_CTRL | KMOD_ALT)) == 0;
  return press;
}

platform::ShiftFlags KeyboardFlagsFor(std::uint16_t modifiers, bool insertOn) {
  auto held = [modifiers](std::uint16_t mask) { return (modifiers & mask) != 0; };
  platform::ShiftKeys keys;
  keys.leftShift = held(KMOD_LSHIFT);
  keys.rightShift = held(KMOD_RSHIFT);
  keys.leftCtrl = held(KMOD_LCTRL);
  keys.rightCtrl = held(KMOD_RCTRL);
  keys.leftAlt = held(KMOD_LALT);
  keys.rightAlt = held(KMOD_RALT);
  keys.scrollLock = held(KMOD_SCROLL);
  keys.numLock = held(KMOD_NUM);
  keys.capsLock = held(KMOD_CAPS);
  keys.insert = insertOn;
  return platform::ShiftFlagsFor(keys);
}

}  // namespace host
