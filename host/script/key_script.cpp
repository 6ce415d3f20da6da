/*
 * Turns a key script into steps. Plain text is typed character by character, {{ and }} type a
 * literal brace, and a {…} token names a key or an action. ParseKeyScript scans left to right.
 * ParseToken classifies each braced token as an action with an argument, a mouse button, or a key
 * name with optional modifiers. Characters are decoded from UTF-8, mapped to CP866 and turned into
 * strokes by KeyForCharacter. Any error throws KeyScriptError, with the offending text made
 * printable.
 */
#include "host/script/key_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "files/printable_name.h"
#include "platform/cp866.h"
#include "platform/pc_keyboard.h"

namespace host {

namespace {

using platform::KeyForCharacter;
using platform::KeyStroke;

// A token as an error quotes it: a script may come from a file, and its
// control characters would steer the terminal.
std::string Quoted(std::string_view token) {
  return "{" + files::PrintableName(token) + "}";
}

// Changes only A to Z, so it ignores the locale and leaves non-ASCII bytes as they are.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names in a script are written by hand, so {enter} and {ESC} are {Enter} and {Esc}.
bool SameName(std::string_view a, std::string_view b) {
  return platform::SameIgnoringAsciiCase(a, b);
}

constexpr unsigned kShift = platform::key_modifier::kShift;
constexpr unsigned kCtrl = platform::key_modifier::kCtrl;
constexpr unsigned kAlt = platform::key_modifier::kAlt;

// The order is free: KeyOfName repeats its pass until no prefix matches.
constexpr std::array<std::pair<std::string_view, unsigned>, 3> kModifierPrefixes = {{
    {"Shift-", kShift},
    {"Ctrl-", kCtrl},
    {"Alt-", kAlt},
}};

// Quoted in the unknown-token error as the list of actions.
constexpr std::string_view kActionNames =
    "wait:MS at:MS dump:PATH text:PATH shot:PATH vga:PATH type:TEXT move:DX,DY ldown lup rdown "
    "rup";

// Shift-, Ctrl- and Alt- (in any order) before a key's name, or before a
// character its key types on a US keyboard: {Ctrl-Enter}, {Alt-X}, {Shift-F1}.
std::optional<KeyStroke> KeyOfName(std::string_view name) {
  // Prefixes may repeat or come in any order: "Alt-Ctrl-X" and "Ctrl-Ctrl-X" both work, since the
  // bits are OR-ed. A prefix is stripped only if something follows it, so "Ctrl-" alone is left as
  // a name. A single character is accepted only with a modifier.
  unsigned modifiers = 0;
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, bit] : kModifierPrefixes) {
      if (name.size() > prefix.size() && SameName(name.substr(0, prefix.size()), prefix)) {
        modifiers |= bit;
        name.remove_prefix(prefix.size());
        more = true;
      }
    }
  }
  for (const auto& [keyName, key] : platform::NamedKeys()) {
    if (SameName(keyName, name)) return platform::PressKey(key, modifiers).stroke;
  }
  if (modifiers == 0 || name.size() != 1) return std::nullopt;
  const auto us = platform::UsKeyFor(static_cast<std::uint8_t>(name[0]));
  if (!us) return std::nullopt;
  // Ctrl and Alt go by the key: {Ctrl-a} is {Ctrl-A}.
  if (us->shifted && (modifiers & (kCtrl | kAlt)) == 0) modifiers |= kShift;
  return platform::PressKey(us->key, modifiers).stroke;
}

// Rejects an empty text, trailing characters and any sign, since from_chars on an unsigned type
// takes no '-' or '+'.
std::uint64_t ParseMilliseconds(std::string_view text, std::string_view token) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw KeyScriptError("bad number in key script token " + Quoted(token));
  }
  // Times are kept in microseconds; a thousand years is plenty.
  constexpr std::uint64_t kLongest = 1000ull * 365 * 24 * 3600 * 1000;
  // kLongest is 31,536,000,000,000 ms; times 1000 that is about 3.2e16 µs, far below 2^64, so
  // converting to microseconds cannot overflow.
  if (value > kLongest) {
    throw KeyScriptError("time too long in key script token " + Quoted(token));
  }
  return value;
}

// Unlike times, a leading '-' is allowed, as in move:-5,3; a value outside int's range is a bad
// number.
int ParseInt(std::string_view text, std::string_view token) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw KeyScriptError("bad number in key script token " + Quoted(token));
  }
  return value;
}

// The key that types the UTF-8 character at pos; pos moves past it.
KeyStroke NextCharacterKey(std::string_view utf8, std::size_t& pos) {
  // DecodeUtf8 moves pos past the character's bytes; a character with no CP866 byte stops the
  // whole parse.
  const auto byte = platform::UnicodeToCp866(platform::DecodeUtf8(utf8, pos));
  if (!byte) throw KeyScriptError("character not in CP866 in key script");
  return KeyForCharacter(*byte);
}

// An empty text, as in {type:}, gives no keys.
std::vector<KeyStroke> KeysOfText(std::string_view utf8) {
  std::vector<KeyStroke> keys;
  std::size_t pos = 0;
  while (pos < utf8.size()) keys.push_back(NextCharacterKey(utf8, pos));
  return keys;
}

// Splits at the first colon only, so {shot:c:/a.png} keeps "c:/a.png" as its path. A token with a
// colon can only be an action; one without can be a button or a key name.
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
      if (arg.empty()) throw KeyScriptError("missing path in key script token " + Quoted(token));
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
        throw KeyScriptError("key script token " + Quoted(token) + " needs DX,DY");
      step.kind = Kind::Move;
      step.dx = ParseInt(arg.substr(0, comma), token);
      step.dy = ParseInt(arg.substr(comma + 1), token);
      return step;
    }
  } else if (SameName(name, "ldown") || SameName(name, "lup") || SameName(name, "rdown") ||
             SameName(name, "rup")) {
    step.kind = Kind::Button;
    // Button 0 is left and 1 is right; the rest of the name, "down" or "up", sets down.
    step.button = AsciiLower(name[0]) == 'l' ? 0 : 1;
    step.down = SameName(name.substr(1), "down");
    return step;
  } else if (const auto key = KeyOfName(name)) {
    step.key = *key;
    return step;
  }
  // Lists every key name and action, so a mistyped token shows what is accepted.
  throw KeyScriptError("unknown key script token " + Quoted(token) + "; key names (in any case): " +
                       KeyNames() + "; actions: " + std::string(kActionNames));
}

ScriptStep KeyStep(KeyStroke key) {
  ScriptStep step;
  step.key = key;
  return step;
}

}  // namespace

// The named keys, then the character forms that KeyOfName accepts.
std::string KeyNames() {
  std::string names;
  for (const auto& named : platform::NamedKeys()) names += std::string(named.name) + " ";
  return names + "Ctrl-A..Ctrl-Z Ctrl-Enter";
}

// Example: "a{{b{Enter}}}" gives a, {, b, Enter, }. Doubled braces are checked before a token
// opens, so "{{" never begins a token.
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
      // A token ends at the first }, so a } can never be part of a token.
      const std::size_t close = script.find('}', pos);
      if (close == std::string_view::npos) {
        throw KeyScriptError("unclosed key script token " +
                             files::PrintableName(script.substr(pos)));
      }
      const std::string_view token = script.substr(pos + 1, close - pos - 1);
      // {shot:a.png{Enter} is a } forgotten, not a file named "a.png{Enter".
      if (const std::size_t open = token.find('{'); open != std::string_view::npos) {
        throw KeyScriptError("unclosed key script token " +
                             files::PrintableName(script.substr(pos, open + 1)) +
                             " (a } is missing before the next {)");
      }
      steps.push_back(ParseToken(token));
      pos = close + 1;
      continue;
    }
    // A lone } is an error rather than a typed brace, which keeps its meaning unambiguous.
    if (script[pos] == '}') throw KeyScriptError("stray } in key script (write }} for a brace)");
    // Anything else is one UTF-8 character; NextCharacterKey moves pos past all of its bytes.
    steps.push_back(KeyStep(NextCharacterKey(script, pos)));
  }
  return steps;
}

}  // namespace host
