#include "host/terminal/keys.h"

#include "platform/cp866.h"

namespace host {

namespace {

using platform::KeyStroke;
using Kind = TerminalInput::Kind;

constexpr char32_t kBreakCharacter = '\\';

unsigned PcModifiers(int modifiers) {
  namespace pc = platform::key_modifier;
  return ((modifiers & kShift) != 0 ? pc::kShift : 0u) |
         ((modifiers & kCtrl) != 0 ? pc::kCtrl : 0u) | ((modifiers & kAlt) != 0 ? pc::kAlt : 0u) |
         ((modifiers & kNumLock) != 0 ? pc::kNumLock : 0u);
}

TerminalInput Stroke(std::optional<KeyStroke> stroke) {
  if (!stroke) return {};
  return {Kind::Key, *stroke, {}};
}

// A character with Shift, Ctrl or Alt reported beside it (modifyOtherKeys,
// the CSI u form, Esc before it) is the key a US keyboard types it with,
// held with them, as the PC's BIOS would make it; alone, it is the character.
TerminalInput Character(char32_t codepoint, int modifiers) {
  if (codepoint < 0x20 || codepoint > 0x10FFFF) return {};
  if ((modifiers & kCtrl) != 0 && codepoint == kBreakCharacter) return {Kind::Break, {}, {}};
  const auto us =
      codepoint <= 0x7E ? platform::UsKeyFor(static_cast<std::uint8_t>(codepoint)) : std::nullopt;
  if ((modifiers & (kShift | kCtrl | kAlt)) != 0) {
    if (!us) return (modifiers & (kCtrl | kAlt)) != 0 ? TerminalInput{} : Character(codepoint, 0);
    const unsigned shift = us->shifted ? platform::key_modifier::kShift : 0u;
    return Stroke(platform::PressKey(us->key, PcModifiers(modifiers) | shift).stroke);
  }
  const auto byte = platform::UnicodeToCp866(codepoint);
  if (!byte) return {};
  return Stroke(platform::KeyForCharacter(*byte));
}

}  // namespace

TerminalInput TranslateKey(const TerminalKey& key) {
  switch (key.type) {
    case TerminalKey::Type::Character:
      return Character(key.codepoint, key.modifiers);
    case TerminalKey::Type::Key:
      return Stroke(platform::PressKey(key.key, PcModifiers(key.modifiers)).stroke);
    case TerminalKey::Type::Mouse:
      return {Kind::Mouse, {}, key.mouse};
    case TerminalKey::Type::Reply:
      return {};  // an answer that came late: no key
  }
  return {};
}

void PointerTracker::Apply(const MouseReport& report, platform::MouseDriver& mouse) {
  if (column_ && line_) {
    mouse.Move((report.column - *column_) * kUnitsPerCell, (report.line - *line_) * kUnitsPerCell);
  }
  column_ = report.column;
  line_ = report.line;
  if (report.button < 0) return;
  if (report.kind == MouseReport::Kind::Press) mouse.SetButton(report.button, true);
  if (report.kind == MouseReport::Kind::Release) mouse.SetButton(report.button, false);
}

}  // namespace host
