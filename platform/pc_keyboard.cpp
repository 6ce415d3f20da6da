#include "platform/pc_keyboard.h"

#include <array>

#include "platform/cp866.h"

namespace platform {

namespace {

// One key of the table: its keystrokes alone, with Shift, with Ctrl and with
// Alt ({0, 0}: none), and whether it types a character. Where the BIOS of the
// first PC keyboards had no code, the enhanced keyboard's code is used. The
// main block comes first, so a character found in two places (a digit, * - +
// /) is the main block's.
struct Row {
  PcKey key;
  std::array<KeyStroke, 4> strokes;
  bool types = true;
};

constexpr KeyStroke kNone{};

// A key that types `plain` and `shifted`, with Ctrl `ctrl` (0xFF: nothing)
// and with Alt its own scan code, or `altScan` where it has one of its own.
constexpr Row Typing(std::uint8_t scan, char plain, char shifted, std::uint8_t ctrl = 0xFF,
                     std::uint8_t altScan = 0) {
  return {{scan},
          {{{scan, static_cast<std::uint8_t>(plain)},
            {scan, static_cast<std::uint8_t>(shifted)},
            ctrl == 0xFF ? kNone : KeyStroke{scan, ctrl},
            {altScan != 0 ? altScan : scan, 0}}},
          true};
}

constexpr Row Letter(std::uint8_t scan, char lower) {
  return Typing(scan, lower, static_cast<char>(lower - 'a' + 'A'),
                static_cast<std::uint8_t>(lower - 'a' + 1));
}

// A key of the keypad that types the same with and without Shift; Alt with
// a digit starts a typed character code on a PC, which is not kept here.
constexpr Row KeypadTyping(PcKey key, char character, bool alt) {
  const auto c = static_cast<std::uint8_t>(character);
  return {key, {{{key.scan, c}, {key.scan, c}, kNone, alt ? KeyStroke{key.scan, 0} : kNone}}, true};
}

constexpr Row Command(PcKey key, KeyStroke plain, KeyStroke shifted, KeyStroke ctrl,
                      KeyStroke alt) {
  return {key, {{plain, shifted, ctrl, alt}}, false};
}

constexpr Row Extended(PcKey key, std::uint8_t shifted, std::uint8_t ctrl, std::uint8_t alt) {
  return Command(key, {key.scan, 0}, {shifted, 0}, {ctrl, 0}, {alt, 0});
}

constexpr auto kTable = std::to_array<Row>({
    // The main block, row by row.
    Command(pc_key::kEscape, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x1B}, {0x01, 0x00}),
    Typing(0x02, '1', '!', 0xFF, 0x78),
    Typing(0x03, '2', '@', 0x00, 0x79),
    Typing(0x04, '3', '#', 0xFF, 0x7A),
    Typing(0x05, '4', '$', 0xFF, 0x7B),
    Typing(0x06, '5', '%', 0xFF, 0x7C),
    Typing(0x07, '6', '^', 0x1E, 0x7D),
    Typing(0x08, '7', '&', 0xFF, 0x7E),
    Typing(0x09, '8', '*', 0xFF, 0x7F),
    Typing(0x0A, '9', '(', 0xFF, 0x80),
    Typing(0x0B, '0', ')', 0xFF, 0x81),
    Typing(0x0C, '-', '_', 0x1F, 0x82),
    Typing(0x0D, '=', '+', 0xFF, 0x83),
    Command(pc_key::kBackspace, {0x0E, 0x08}, {0x0E, 0x08}, {0x0E, 0x7F}, {0x0E, 0x00}),
    Command(pc_key::kTab, {0x0F, 0x09}, {0x0F, 0x00}, {0x94, 0x00}, {0xA5, 0x00}),
    Letter(0x10, 'q'),
    Letter(0x11, 'w'),
    Letter(0x12, 'e'),
    Letter(0x13, 'r'),
    Letter(0x14, 't'),
    Letter(0x15, 'y'),
    Letter(0x16, 'u'),
    Letter(0x17, 'i'),
    Letter(0x18, 'o'),
    Letter(0x19, 'p'),
    Typing(0x1A, '[', '{', 0x1B),
    Typing(0x1B, ']', '}', 0x1D),
    Command(pc_key::kEnter, {0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0x1C, 0x00}),
    Letter(0x1E, 'a'),
    Letter(0x1F, 's'),
    Letter(0x20, 'd'),
    Letter(0x21, 'f'),
    Letter(0x22, 'g'),
    Letter(0x23, 'h'),
    Letter(0x24, 'j'),
    Letter(0x25, 'k'),
    Letter(0x26, 'l'),
    Typing(0x27, ';', ':'),
    Typing(0x28, '\'', '"'),
    Typing(0x29, '`', '~'),
    Typing(0x2B, '\\', '|', 0x1C),
    Letter(0x2C, 'z'),
    Letter(0x2D, 'x'),
    Letter(0x2E, 'c'),
    Letter(0x2F, 'v'),
    Letter(0x30, 'b'),
    Letter(0x31, 'n'),
    Letter(0x32, 'm'),
    Typing(0x33, ',', '<'),
    Typing(0x34, '.', '>'),
    Typing(0x35, '/', '?'),
    {pc_key::kSpace, {{{0x39, ' '}, {0x39, ' '}, {0x39, ' '}, {0x39, ' '}}}, true},
    // The 102nd key, beside the left Shift on keyboards outside the US.
    Typing(0x56, '\\', '|'),
    // The function keys.
    Extended({0x3B}, 0x54, 0x5E, 0x68),
    Extended({0x3C}, 0x55, 0x5F, 0x69),
    Extended({0x3D}, 0x56, 0x60, 0x6A),
    Extended({0x3E}, 0x57, 0x61, 0x6B),
    Extended({0x3F}, 0x58, 0x62, 0x6C),
    Extended({0x40}, 0x59, 0x63, 0x6D),
    Extended({0x41}, 0x5A, 0x64, 0x6E),
    Extended({0x42}, 0x5B, 0x65, 0x6F),
    Extended({0x43}, 0x5C, 0x66, 0x70),
    Extended({0x44}, 0x5D, 0x67, 0x71),
    // The grey cursor block.
    Extended(pc_key::kHome, 0x47, 0x77, 0x97),
    Extended(pc_key::kUp, 0x48, 0x8D, 0x98),
    Extended(pc_key::kPageUp, 0x49, 0x84, 0x99),
    Extended(pc_key::kLeft, 0x4B, 0x73, 0x9B),
    Extended(pc_key::kRight, 0x4D, 0x74, 0x9D),
    Extended(pc_key::kEnd, 0x4F, 0x75, 0x9F),
    Extended(pc_key::kDown, 0x50, 0x91, 0xA0),
    Extended(pc_key::kPageDown, 0x51, 0x76, 0xA1),
    Extended(pc_key::kInsert, 0x52, 0x92, 0xA2),
    Extended(pc_key::kDelete, 0x53, 0x93, 0xA3),
    // The keypad.
    Command(pc_key::kKeypadEnter, {0x1C, 0x0D}, {0x1C, 0x0D}, {0x1C, 0x0A}, {0xA6, 0x00}),
    KeypadTyping(pc_key::kKeypadDivide, '/', true),
    KeypadTyping(pc_key::kKeypadMultiply, '*', true),
    KeypadTyping(pc_key::kKeypadMinus, '-', true),
    KeypadTyping(pc_key::kKeypadPlus, '+', true),
    KeypadTyping({0x47}, '7', false),
    KeypadTyping({0x48}, '8', false),
    KeypadTyping({0x49}, '9', false),
    KeypadTyping({0x4B}, '4', false),
    KeypadTyping({0x4C}, '5', false),
    KeypadTyping({0x4D}, '6', false),
    KeypadTyping({0x4F}, '1', false),
    KeypadTyping({0x50}, '2', false),
    KeypadTyping({0x51}, '3', false),
    KeypadTyping({0x52}, '0', false),
    KeypadTyping(pc_key::kKeypadPoint, '.', false),
});

constexpr auto kNames = std::to_array<NamedKey>({
    {"Enter", pc_key::kEnter},
    {"Esc", pc_key::kEscape},
    {"Tab", pc_key::kTab},
    {"Backspace", pc_key::kBackspace},
    {"Ins", pc_key::kInsert},
    {"Del", pc_key::kDelete},
    {"Home", pc_key::kHome},
    {"End", pc_key::kEnd},
    {"PgUp", pc_key::kPageUp},
    {"PgDn", pc_key::kPageDown},
    {"Up", pc_key::kUp},
    {"Down", pc_key::kDown},
    {"Left", pc_key::kLeft},
    {"Right", pc_key::kRight},
    {"F1", {0x3B}},
    {"F2", {0x3C}},
    {"F3", {0x3D}},
    {"F4", {0x3E}},
    {"F5", {0x3F}},
    {"F6", {0x40}},
    {"F7", {0x41}},
    {"F8", {0x42}},
    {"F9", {0x43}},
    {"F10", {0x44}},
});

const Row* Find(PcKey key) {
  for (const Row& row : kTable) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

bool IsKeypadDigitOrPoint(PcKey key) {
  return !key.grey && key.scan >= 0x47 && key.scan <= 0x53 && key.scan != 0x4A && key.scan != 0x4E;
}

// A keypad digit or point as the grey key it stands for while Num Lock is
// off (or Shift reverses it); the keypad's 5 then stands for no key at all.
std::optional<PcKey> KeypadAs(PcKey key, unsigned modifiers) {
  if (!IsKeypadDigitOrPoint(key)) return key;
  const bool digits =
      ((modifiers & key_modifier::kNumLock) != 0) != ((modifiers & key_modifier::kShift) != 0);
  if (digits) return key;
  if (key.scan == 0x4C) return std::nullopt;
  return PcKey{key.scan, true};
}

int Column(unsigned modifiers) {
  if ((modifiers & key_modifier::kAlt) != 0) return 3;
  if ((modifiers & key_modifier::kCtrl) != 0) return 2;
  if ((modifiers & key_modifier::kShift) != 0) return 1;
  return 0;
}

}  // namespace

KeyPress PressKey(PcKey key, unsigned modifiers) {
  KeyPress press;
  const auto place = KeypadAs(key, modifiers);
  if (!place) return press;
  const Row* row = Find(*place);
  if (row == nullptr) return press;
  const int column = Column(modifiers);
  if (row->strokes[column] != kNone) press.stroke = row->strokes[column];
  press.typesText = row->types && column <= 1;
  if (press.typesText) press.textScan = place->scan;
  press.togglesInsert = *place == pc_key::kInsert;
  return press;
}

std::optional<UsKey> UsKeyFor(std::uint8_t ascii) {
  if (ascii < 0x20 || ascii > 0x7E) return std::nullopt;
  for (const Row& row : kTable) {
    if (!row.types) continue;
    if (row.strokes[0].ascii == ascii) return UsKey{row.key, false};
    if (row.strokes[1].ascii == ascii) return UsKey{row.key, true};
  }
  return std::nullopt;
}

KeyStroke KeyForCharacter(std::uint8_t cp866) {
  if (const auto us = UsKeyFor(cp866)) return {us->key.scan, cp866};
  switch (cp866) {
    case 0x0D:
      return {pc_key::kEnter.scan, 0x0D};
    case 0x1B:
      return {pc_key::kEscape.scan, 0x1B};
    case 0x09:
      return {pc_key::kTab.scan, 0x09};
    case 0x08:
      return {pc_key::kBackspace.scan, 0x08};
    default:
      return {0x00, cp866};
  }
}

std::optional<KeyStroke> KeyForText(char32_t character, std::uint8_t textScan) {
  const auto code = UnicodeToCp866(character);
  if (!code || *code < 0x20) return std::nullopt;
  if (textScan == 0) return KeyForCharacter(*code);
  return KeyStroke{textScan, *code};
}

std::span<const NamedKey> NamedKeys() {
  return kNames;
}

ShiftFlags ShiftFlagsFor(const ShiftKeys& keys) {
  auto bit = [](bool on, int position) {
    return on ? static_cast<std::uint8_t>(1u << position) : std::uint8_t{0};
  };
  ShiftFlags flags;
  flags.flags1 = static_cast<std::uint8_t>(
      bit(keys.rightShift, 0) | bit(keys.leftShift, 1) | bit(keys.leftCtrl || keys.rightCtrl, 2) |
      bit(keys.leftAlt || keys.rightAlt, 3) | bit(keys.scrollLock, 4) | bit(keys.numLock, 5) |
      bit(keys.capsLock, 6) | bit(keys.insert, 7));
  flags.flags2 = static_cast<std::uint8_t>(bit(keys.leftCtrl, 0) | bit(keys.leftAlt, 1));
  return flags;
}

}  // namespace platform
