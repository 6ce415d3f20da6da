// The Latin keys of the Russian keyboard layout, and the conversions built on them.

#include <array>

#include "window/line_editor.h"

namespace window {

namespace {

struct LayoutKey {
  std::uint8_t unshifted, shifted, capital, small;
};

constexpr std::array<LayoutKey, 31> kLayout = {{
    {'f', 'F', 0x80, 0xA0},  {',', '<', 0x81, 0xA1}, {'d', 'D', 0x82, 0xA2}, {'u', 'U', 0x83, 0xA3},
    {'l', 'L', 0x84, 0xA4},  {'t', 'T', 0x85, 0xA5}, {';', ':', 0x86, 0xA6}, {'p', 'P', 0x87, 0xA7},
    {'b', 'B', 0x88, 0xA8},  {'q', 'Q', 0x89, 0xA9}, {'r', 'R', 0x8A, 0xAA}, {'k', 'K', 0x8B, 0xAB},
    {'v', 'V', 0x8C, 0xAC},  {'y', 'Y', 0x8D, 0xAD}, {'j', 'J', 0x8E, 0xAE}, {'g', 'G', 0x8F, 0xAF},
    {'h', 'H', 0x90, 0xE0},  {'c', 'C', 0x91, 0xE1}, {'n', 'N', 0x92, 0xE2}, {'e', 'E', 0x93, 0xE3},
    {'a', 'A', 0x94, 0xE4},  {'[', '{', 0x95, 0xE5}, {'w', 'W', 0x96, 0xE6}, {'x', 'X', 0x97, 0xE7},
    {'i', 'I', 0x98, 0xE8},  {'o', 'O', 0x99, 0xE9}, {'s', 'S', 0x9B, 0xEB}, {'m', 'M', 0x9C, 0xEC},
    {'\'', '"', 0x9D, 0xED}, {'.', '>', 0x9E, 0xEE}, {'z', 'Z', 0x9F, 0xEF},
}};

const LayoutKey* FindKey(std::uint8_t code) {
  for (const LayoutKey& key : kLayout) {
    if (code == key.unshifted || code == key.shifted || code == key.capital || code == key.small)
      return &key;
  }
  return nullptr;
}

bool KeptAsTyped(std::uint8_t code) {
  return code == 0x21 || (code >= 0x23 && code <= 0x26) || (code >= 0x28 && code <= 0x2B) ||
         code == 0x2D || (code >= '0' && code <= '9') || code == 0x3D || code == 0x40 ||
         code == 0x5C || code == 0x5E || code == 0x5F || code == 0x7C;
}

}  // namespace

std::uint8_t ToRussianUpper(std::uint8_t code) {
  if (code == ' ' || code >= 0xF0) return code;
  const LayoutKey* key = FindKey(code);
  return key != nullptr ? key->capital : 0;
}

std::uint8_t ToRussianUpperDigits(std::uint8_t code) {
  if (code == '-' || code == '/' || (code >= '0' && code <= '9')) return code;
  return ToRussianUpper(code);
}

std::uint8_t ToRussianKeepCase(std::uint8_t code) {
  if (code == ' ' || code >= 0xF0) return code;
  if (const LayoutKey* key = FindKey(code)) {
    return code == key->unshifted || code == key->small ? key->small : key->capital;
  }
  if (code == '/' || code == '?') return '/';
  return KeptAsTyped(code) ? code : 0;
}

}  // namespace window
