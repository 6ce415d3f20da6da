#include "host/window/keys.h"

#include <array>

#include "host/script/key_script.h"
#include "platform/cp866.h"

namespace host {

namespace {

using platform::KeyStroke;

// Keys that type a character, and their BIOS scan codes.
struct TypingKey {
  SDL_Scancode key;
  std::uint8_t scan;
};

constexpr auto kTypingKeys = std::to_array<TypingKey>({
    {SDL_SCANCODE_A, 0x1E},           {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_C, 0x2E},           {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_E, 0x12},           {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},           {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_I, 0x17},           {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},           {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_M, 0x32},           {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_O, 0x18},           {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_Q, 0x10},           {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_S, 0x1F},           {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_U, 0x16},           {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_W, 0x11},           {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_Y, 0x15},           {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},           {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},           {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},           {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},           {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},       {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_BACKSLASH, 0x2B},   {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_SEMICOLON, 0x27},   {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},       {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},      {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_SPACE, 0x39},       {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_PLUS, 0x4E},     {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_KP_1, 0x4F},        {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},        {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},        {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_7, 0x47},        {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},        {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
});

// Keys whose keystroke depends only on the shift state: plain, with Shift,
// with Ctrl, with Alt. {0, 0} is no keystroke. Where the BIOS of the first
// PC keyboards had no code, the enhanced keyboard's code is used.
struct CommandKey {
  SDL_Scancode key;
  std::array<KeyStroke, 4> strokes;
};

constexpr auto kCommandKeys = std::to_array<CommandKey>({
    {SDL_SCANCODE_ESCAPE, {{{0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x00}}}},
    {SDL_SCANCODE_BACKSPACE, {{{0x0E, 0x08}, {0x0E, 0x08}, {0x0E, 0x7F}, {0x0E, 0x00}}}},
    {SDL_SCANCODE_TAB, {{{0x0F, 0x09}, {0x0F, 0x00}, {0x94, 0x00}, {0xA5, 0x00}}}},
    {SDL_SCANCODE_RETURN, {{{0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0x1C, 0x00}}}},
    {SDL_SCANCODE_KP_ENTER, {{{0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0xA6, 0x00}}}},
    {SDL_SCANCODE_F1, {{{0x3B, 0}, {0x54, 0}, {0x5E, 0}, {0x68, 0}}}},
    {SDL_SCANCODE_F2, {{{0x3C, 0}, {0x55, 0}, {0x5F, 0}, {0x69, 0}}}},
    {SDL_SCANCODE_F3, {{{0x3D, 0}, {0x56, 0}, {0x60, 0}, {0x6A, 0}}}},
    {SDL_SCANCODE_F4, {{{0x3E, 0}, {0x57, 0}, {0x61, 0}, {0x6B, 0}}}},
    {SDL_SCANCODE_F5, {{{0x3F, 0}, {0x58, 0}, {0x62, 0}, {0x6C, 0}}}},
    {SDL_SCANCODE_F6, {{{0x40, 0}, {0x59, 0}, {0x63, 0}, {0x6D, 0}}}},
    {SDL_SCANCODE_F7, {{{0x41, 0}, {0x5A, 0}, {0x64, 0}, {0x6E, 0}}}},
    {SDL_SCANCODE_F8, {{{0x42, 0}, {0x5B, 0}, {0x65, 0}, {0x6F, 0}}}},
    {SDL_SCANCODE_F9, {{{0x43, 0}, {0x5C, 0}, {0x66, 0}, {0x70, 0}}}},
    {SDL_SCANCODE_F10, {{{0x44, 0}, {0x5D, 0}, {0x67, 0}, {0x71, 0}}}},
    {SDL_SCANCODE_HOME, {{{0x47, 0}, {0x47, 0}, {0x77, 0}, {0x97, 0}}}},
    {SDL_SCANCODE_UP, {{{0x48, 0}, {0x48, 0}, {0x8D, 0}, {0x98, 0}}}},
    {SDL_SCANCODE_PAGEUP, {{{0x49, 0}, {0x49, 0}, {0x84, 0}, {0x99, 0}}}},
    {SDL_SCANCODE_LEFT, {{{0x4B, 0}, {0x4B, 0}, {0x73, 0}, {0x9B, 0}}}},
    {SDL_SCANCODE_RIGHT, {{{0x4D, 0}, {0x4D, 0}, {0x74, 0}, {0x9D, 0}}}},
    {SDL_SCANCODE_END, {{{0x4F, 0}, {0x4F, 0}, {0x75, 0}, {0x9F, 0}}}},
    {SDL_SCANCODE_DOWN, {{{0x50, 0}, {0x50, 0}, {0x91, 0}, {0xA0, 0}}}},
    {SDL_SCANCODE_PAGEDOWN, {{{0x51, 0}, {0x51, 0}, {0x76, 0}, {0xA1, 0}}}},
    {SDL_SCANCODE_INSERT, {{{0x52, 0}, {0x52, 0}, {0x92, 0}, {0xA2, 0}}}},
    {SDL_SCANCODE_DELETE, {{{0x53, 0}, {0x53, 0}, {0x93, 0}, {0xA3, 0}}}},
});

// The keypad's digits and point act as cursor keys while Num Lock is off
// (or Shift reverses it).
struct KeypadKey {
  SDL_Scancode key;
  SDL_Scancode cursorKey;
};

constexpr auto kKeypadKeys = std::to_array<KeypadKey>({
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_5, SDL_SCANCODE_UNKNOWN},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
});

constexpr std::uint16_t kShift = KMOD_SHIFT;
constexpr std::uint16_t kCtrl = KMOD_CTRL;
constexpr std::uint16_t kAlt = KMOD_ALT;

const CommandKey* FindCommandKey(SDL_Scancode key) {
  for (const auto& entry : kCommandKeys) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

const TypingKey* FindTypingKey(SDL_Scancode key) {
  for (const auto& entry : kTypingKeys) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// A keypad digit or point as the cursor key it stands for, or the key itself.
SDL_Scancode KeypadAs(SDL_Scancode key, std::uint16_t modifiers) {
  const bool digits = ((modifiers & KMOD_NUM) != 0) != ((modifiers & kShift) != 0);
  for (const auto& entry : kKeypadKeys) {
    if (entry.key == key && !digits) return entry.cursorKey;
  }
  return key;
}

PressedKey CommandStroke(const CommandKey& entry, std::uint16_t modifiers) {
  const int column = (modifiers & kAlt) != 0     ? 3
                     : (modifiers & kCtrl) != 0  ? 2
                     : (modifiers & kShift) != 0 ? 1
                                                 : 0;
  PressedKey press;
  if (entry.strokes[column] != KeyStroke{}) press.stroke = entry.strokes[column];
  return press;
}

PressedKey TypingStroke(const TypingKey& entry, std::uint16_t modifiers) {
  PressedKey press;
  if ((modifiers & kAlt) != 0) {
    press.stroke = AltStroke(entry.scan);
  } else if ((modifiers & kCtrl) != 0) {
    press.stroke = CtrlStroke(entry.scan);
  } else {
    press.takesText = true;
    press.textScan = entry.scan;
  }
  return press;
}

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

}  // namespace

PressedKey MapKeyDown(SDL_Scancode scancode, std::uint16_t modifiers) {
  // Keys held with the desktop's own modifier belong to the desktop.
  if ((modifiers & KMOD_GUI) != 0 || IsModifierOrLock(scancode)) return {};
  // AltGr types characters; it is no Alt to the PC.
  if ((modifiers & KMOD_MODE) != 0) modifiers &= static_cast<std::uint16_t>(~kAlt);
  const SDL_Scancode key = KeypadAs(scancode, modifiers);
  if (const CommandKey* command = FindCommandKey(key)) {
    PressedKey press = CommandStroke(*command, modifiers);
    press.togglesInsert = key == SDL_SCANCODE_INSERT;
    return press;
  }
  if (const TypingKey* typing = FindTypingKey(key)) return TypingStroke(*typing, modifiers);
  if (key == SDL_SCANCODE_UNKNOWN && scancode != SDL_SCANCODE_UNKNOWN) return {};  // keypad 5
  // A key the PC lacks may still bring text, from a layout or an input method.
  PressedKey press;
  press.takesText = (modifiers & (kCtrl | kAlt)) == 0;
  return press;
}

std::optional<KeyStroke> KeyForText(char32_t character, std::uint8_t textScan) {
  const auto code = platform::UnicodeToCp866(character);
  if (!code || *code < 0x20) return std::nullopt;
  if (textScan == 0) return KeyForCharacter(*code);
  return KeyStroke{textScan, *code};
}

KeyboardFlags KeyboardFlagsFor(std::uint16_t modifiers, bool insertOn) {
  auto bit = [modifiers](std::uint16_t mask, int position) {
    return (modifiers & mask) != 0 ? static_cast<std::uint8_t>(1u << position) : std::uint8_t{0};
  };
  KeyboardFlags flags;
  flags.flags1 = static_cast<std::uint8_t>(
      bit(KMOD_RSHIFT, 0) | bit(KMOD_LSHIFT, 1) | bit(kCtrl, 2) | bit(kAlt, 3) |
      bit(KMOD_SCROLL, 4) | bit(KMOD_NUM, 5) | bit(KMOD_CAPS, 6) | (insertOn ? 0x80 : 0x00));
  flags.flags2 = static_cast<std::uint8_t>(bit(KMOD_LCTRL, 0) | bit(KMOD_LALT, 1));
  return flags;
}

}  // namespace host
