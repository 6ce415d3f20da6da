#include "host/script/key_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/cp866.h"

namespace host {

namespace {

using platform::KeyStroke;

// Scan codes of the keys that type ASCII 20h-7Eh on a US keyboard.
constexpr std::array<std::uint8_t, 95> kAsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29};

constexpr std::array<std::pair<std::string_view, KeyStroke>, 25> kNamedKeys = {{
    {"Enter", {0x1C, 0x0D}},      {"Esc", {0x01, 0x1B}},   {"Tab", {0x0F, 0x09}},
    {"Backspace", {0x0E, 0x08}},  {"Ins", {0x52, 0x00}},   {"Del", {0x53, 0x00}},
    {"Home", {0x47, 0x00}},       {"End", {0x4F, 0x00}},   {"PgUp", {0x49, 0x00}},
    {"PgDn", {0x51, 0x00}},       {"Up", {0x48, 0x00}},    {"Down", {0x50, 0x00}},
    {"Left", {0x4B, 0x00}},       {"Right", {0x4D, 0x00}}, {"F1", {0x3B, 0x00}},
    {"F2", {0x3C, 0x00}},         {"F3", {0x3D, 0x00}},    {"F4", {0x3E, 0x00}},
    {"F5", {0x3F, 0x00}},         {"F6", {0x40, 0x00}},    {"F7", {0x41, 0x00}},
    {"F8", {0x42, 0x00}},         {"F9", {0x43, 0x00}},    {"F10", {0x44, 0x00}},
    {"Ctrl-Enter", {0x1C, 0x0A}},
}};

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names in a script are written by hand, so {enter} and {ESC} are {Enter} and {Esc}.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr std::string_view kActionNames =
    "wait:MS at:MS dump:PATH text:PATH shot:PATH vga:PATH type:TEXT move:DX,DY ldown lup rdown "
    "rup";

std::optional<KeyStroke> NamedKey(std::string_view name) {
  for (const auto& [keyName, key] : kNamedKeys) {
    if (SameName(keyName, name)) return key;
  }
  // Ctrl-A .. Ctrl-Z type the control codes 1..26 on the letter's key.
  if (name.size() == 6 && SameName(name.substr(0, 5), "Ctrl-")) {
    const char letter = AsciiLower(name[5]);
    if (letter >= 'a' && letter <= 'z') return CtrlLetterKey(static_cast<std::uint8_t>(letter));
  }
  return std::nullopt;
}

std::uint64_t ParseMilliseconds(std::string_view text, std::string_view token) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw KeyScriptError("bad number in key script token {" + std::string(token) + "}");
  }
  // Times are kept in microseconds; a thousand years is plenty.
  constexpr std::uint64_t kLongest = 1000ull * 365 * 24 * 3600 * 1000;
  if (value > kLongest) {
    throw KeyScriptError("time too long in key script token {" + std::string(token) + "}");
  }
  return value;
}

int ParseInt(std::string_view text, std::string_view token) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw KeyScriptError("bad number in key script token {" + std::string(token) + "}");
  }
  return value;
}

// The key that types the UTF-8 character at pos; pos moves past it.
KeyStroke NextCharacterKey(std::string_view utf8, std::size_t& pos) {
  const auto byte = platform::UnicodeToCp866(platform::DecodeUtf8(utf8, pos));
  if (!byte) throw KeyScriptError("character not in CP866 in key script");
  return KeyForCharacter(*byte);
}

std::vector<KeyStroke> KeysOfText(std::string_view utf8) {
  std::vector<KeyStroke> keys;
  std::size_t pos = 0;
  while (pos < utf8.size()) keys.push_back(NextCharacterKey(utf8, pos));
  return keys;
}

ScriptStep ParseToken(std::string_view token) {
  ScriptStep step;
  const std::size_t colon = token.find(':');
  const std::string_view name = token.substr(0, colon);
  const std::string_view arg = colon == std::string_view::npos ? "" : token.substr(colon + 1);
  using Kind = ScriptStep::Kind;
  if (colon != std::string_view::npos) {
    if (SameName(name, "wait") || SameName(name, "at")) {
      step.kind = SameName(name, "wait") ? Kind::Wait : Kind::At;
      step.milliseconds = ParseMilliseconds(arg, token);
      return step;
    }
    if (SameName(name, "dump") || SameName(name, "text") || SameName(name, "shot") ||
        SameName(name, "vga")) {
      if (arg.empty())
        throw KeyScriptError("missing path in key script token {" + std::string(token) + "}");
      step.kind = SameName(name, "dump")   ? Kind::Dump
                  : SameName(name, "text") ? Kind::Text
                  : SameName(name, "shot") ? Kind::Shot
                                           : Kind::Vga;
      step.path = std::string(arg);
      return step;
    }
    if (SameName(name, "type")) {
      step.kind = Kind::Type;
      step.keys = KeysOfText(arg);
      return step;
    }
    if (SameName(name, "move")) {
      const std::size_t comma = arg.find(',');
      if (comma == std::string_view::npos)
        throw KeyScriptError("key script token {" + std::string(token) + "} needs DX,DY");
      step.kind = Kind::Move;
      step.dx = ParseInt(arg.substr(0, comma), token);
      step.dy = ParseInt(arg.substr(comma + 1), token);
      return step;
    }
  } else if (SameName(name, "ldown") || SameName(name, "lup") || SameName(name, "rdown") ||
             SameName(name, "rup")) {
    step.kind = Kind::Button;
    step.button = AsciiLower(name[0]) == 'l' ? 0 : 1;
    step.down = SameName(name.substr(1), "down");
    return step;
  } else if (const auto key = NamedKey(name)) {
    step.key = *key;
    return step;
  }
  throw KeyScriptError("unknown key script token {" + std::string(token) +
                       "}; key names (in any case): " + KeyNames() +
                       "; actions: " + std::string(kActionNames));
}

ScriptStep KeyStep(KeyStroke key) {
  ScriptStep step;
  step.key = key;
  return step;
}

}  // namespace

std::string KeyNames() {
  std::string names;
  for (const auto& [name, key] : kNamedKeys) {
    if (name == "Ctrl-Enter") names += "Ctrl-A..Ctrl-Z ";
    names += std::string(name) + " ";
  }
  names.pop_back();
  return names;
}

KeyStroke CtrlLetterKey(std::uint8_t letter) {
  const auto upper = static_cast<std::uint8_t>(letter & ~0x20);
  return {kAsciiScan[upper - 0x20], static_cast<std::uint8_t>(upper - 'A' + 1)};
}

KeyStroke KeyForCharacter(std::uint8_t cp866) {
  if (cp866 >= 0x20 && cp866 <= 0x7E) return {kAsciiScan[cp866 - 0x20], cp866};
  switch (cp866) {
    case 0x0D:
      return {0x1C, 0x0D};
    case 0x1B:
      return {0x01, 0x1B};
    case 0x09:
      return {0x0F, 0x09};
    case 0x08:
      return {0x0E, 0x08};
    default:
      return {0x00, cp866};
  }
}

std::vector<ScriptStep> ParseKeyScript(std::string_view script) {
  std::vector<ScriptStep> steps;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script.substr(pos, 2) == "{{" || script.substr(pos, 2) == "}}") {
      steps.push_back(KeyStep(KeyForCharacter(static_cast<std::uint8_t>(script[pos]))));
      pos += 2;
      continue;
    }
    if (script[pos] == '{') {
      const std::size_t close = script.find('}', pos);
      if (close == std::string_view::npos) {
        throw KeyScriptError("unclosed key script token " + std::string(script.substr(pos)));
      }
      steps.push_back(ParseToken(script.substr(pos + 1, close - pos - 1)));
      pos = close + 1;
      continue;
    }
    if (script[pos] == '}') throw KeyScriptError("stray } in key script (write }} for a brace)");
    steps.push_back(KeyStep(NextCharacterKey(script, pos)));
  }
  return steps;
}

std::optional<platform::KeyStroke> CtrlStroke(std::uint8_t scan) {
  // Ctrl with a letter types its control code; a few other keys have one too.
  if (scan >= 0x10 && scan <= 0x32) {
    for (std::uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
      if (KeyForCharacter(letter).scan == scan) return CtrlLetterKey(letter);
    }
  }
  switch (scan) {
    case 0x1A:
      return platform::KeyStroke{scan, 0x1B};  // [
    case 0x2B:
      return platform::KeyStroke{scan, 0x1C};  // backslash
    case 0x1B:
      return platform::KeyStroke{scan, 0x1D};  // ]
    case 0x07:
      return platform::KeyStroke{scan, 0x1E};  // 6
    case 0x0C:
      return platform::KeyStroke{scan, 0x1F};  // -
    case 0x03:
      return platform::KeyStroke{scan, 0x00};  // 2
    case 0x39:
      return platform::KeyStroke{scan, 0x20};  // space
    default:
      return std::nullopt;
  }
}

std::optional<platform::KeyStroke> AltStroke(std::uint8_t scan) {
  // The top row's digits, - and = have codes of their own with Alt.
  if (scan >= 0x02 && scan <= 0x0D)
    return platform::KeyStroke{static_cast<std::uint8_t>(scan + 0x76), 0x00};
  if (scan == 0x39) return platform::KeyStroke{scan, 0x20};
  // Alt with a keypad key starts a typed character code on a PC; not kept here.
  if (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E) return std::nullopt;
  return platform::KeyStroke{scan, 0x00};
}

}  // namespace host
