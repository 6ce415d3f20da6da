#include "host/terminal/keys.h"

#include "host/script/key_script.h"
#include "platform/cp866.h"

namespace host {

namespace {

using platform::KeyStroke;
using Kind = TerminalInput::Kind;

constexpr std::uint8_t kFirstFunctionScan = 0x3B;  // F1
constexpr int kFunctionKeys = 10;
constexpr char32_t kBreakCharacter = '\\';

TerminalInput Key(KeyStroke key) {
  return {Kind::Key, key, {}};
}
TerminalInput Extended(std::uint8_t scan) {
  return Key({scan, 0});
}

TerminalInput Symbol(KeySymbol symbol, int modifiers) {
  switch (symbol) {
    case KeySymbol::Enter:
      return Key({0x1C, 0x0D});
    case KeySymbol::Escape:
      return Key({0x01, 0x1B});
    case KeySymbol::Tab:
      return (modifiers & kShift) != 0 ? Extended(0x0F) : Key({0x0F, 0x09});
    case KeySymbol::Backspace:
      return Key({0x0E, 0x08});
    case KeySymbol::Up:
      return Extended(0x48);
    case KeySymbol::Down:
      return Extended(0x50);
    case KeySymbol::Left:
      return Extended(0x4B);
    case KeySymbol::Right:
      return Extended(0x4D);
    case KeySymbol::Insert:
      return Extended(0x52);
    case KeySymbol::Delete:
      return Extended(0x53);
    case KeySymbol::Home:
      return Extended(0x47);
    case KeySymbol::End:
      return Extended(0x4F);
    case KeySymbol::PageUp:
      return Extended(0x49);
    case KeySymbol::PageDown:
      return Extended(0x51);
  }
  return {};
}

TerminalInput Character(char32_t codepoint, int modifiers) {
  const bool ctrl = (modifiers & kCtrl) != 0;
  const bool alt = (modifiers & kAlt) != 0;
  if (ctrl && codepoint == kBreakCharacter) return {Kind::Break, {}, {}};
  const bool letter =
      (codepoint >= 'a' && codepoint <= 'z') || (codepoint >= 'A' && codepoint <= 'Z');
  if (ctrl || alt) {
    if (!letter) return {};
    const KeyStroke control = CtrlLetterKey(static_cast<std::uint8_t>(codepoint));
    // Ctrl gives the control code on the letter's key; Alt an extended key.
    return ctrl ? Key(control) : Extended(control.scan);
  }
  if (codepoint < 0x20 || codepoint > 0x10FFFF) return {};
  const auto byte = platform::UnicodeToCp866(codepoint);
  if (!byte) return {};
  return Key(KeyForCharacter(*byte));
}

}  // namespace

TerminalInput TranslateKey(const TerminalKey& key) {
  switch (key.type) {
    case TerminalKey::Type::Character:
      return Character(key.codepoint, key.modifiers);
    case TerminalKey::Type::Symbol:
      return Symbol(key.symbol, key.modifiers);
    case TerminalKey::Type::Function:
      if (key.function < 1 || key.function > kFunctionKeys) return {};
      return Extended(static_cast<std::uint8_t>(kFirstFunctionScan + key.function - 1));
    case TerminalKey::Type::Mouse:
      return {Kind::Mouse, {}, key.mouse};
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
