#include "host/terminal/keys.h"

#include <cstring>

#include "host/script/key_script.h"
#include "platform/cp866.h"

namespace host {

namespace {

using platform::KeyStroke;
using Kind = TerminalInput::Kind;

constexpr std::uint8_t kFirstFunctionScan = 0x3B;  // F1
constexpr int kFunctionKeys = 10;
constexpr long kBreakCharacter = '\\';

TerminalInput Key(KeyStroke key) {
  return {Kind::Key, key, {}};
}
TerminalInput Extended(std::uint8_t scan) {
  return Key({scan, 0});
}

const char* WithoutMouseKey(const char* name, const char* value, void* /*data*/) {
  return std::strcmp(name, "key_mouse") == 0 ? nullptr : value;
}

TerminalInput Symbol(TermKeySym sym, int modifiers) {
  switch (sym) {
    case TERMKEY_SYM_ENTER:
      return Key({0x1C, 0x0D});
    case TERMKEY_SYM_ESCAPE:
      return Key({0x01, 0x1B});
    case TERMKEY_SYM_TAB:
      return (modifiers & TERMKEY_KEYMOD_SHIFT) != 0 ? Extended(0x0F) : Key({0x0F, 0x09});
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL:
      return Key({0x0E, 0x08});
    case TERMKEY_SYM_SPACE:
      return Key(KeyForCharacter(' '));
    case TERMKEY_SYM_UP:
      return Extended(0x48);
    case TERMKEY_SYM_DOWN:
      return Extended(0x50);
    case TERMKEY_SYM_LEFT:
      return Extended(0x4B);
    case TERMKEY_SYM_RIGHT:
      return Extended(0x4D);
    case TERMKEY_SYM_INSERT:
      return Extended(0x52);
    case TERMKEY_SYM_DELETE:
      return Extended(0x53);
    // Find and Select are where a VT220 keypad has Home and End.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND:
      return Extended(0x47);
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT:
      return Extended(0x4F);
    case TERMKEY_SYM_PAGEUP:
      return Extended(0x49);
    case TERMKEY_SYM_PAGEDOWN:
      return Extended(0x51);
    default:
      return {};
  }
}

TerminalInput Character(long codepoint, int modifiers) {
  const bool ctrl = (modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  const bool alt = (modifiers & TERMKEY_KEYMOD_ALT) != 0;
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
  const auto byte = platform::UnicodeToCp866(static_cast<char32_t>(codepoint));
  if (!byte) return {};
  return Key(KeyForCharacter(*byte));
}

TerminalInput Mouse(TermKey* termKey, const TermKeyKey& key) {
  TermKeyMouseEvent event = TERMKEY_MOUSE_UNKNOWN;
  int button = 0, line = 0, column = 0;
  if (termkey_interpret_mouse(termKey, &key, &event, &button, &line, &column) != TERMKEY_RES_KEY)
    return {};
  MouseReport report;
  report.column = column;
  report.line = line;
  report.button = button == 1 ? 0 : button == 3 ? 1 : -1;
  // Motion with no button held comes as a release of button 0.
  if (event == TERMKEY_MOUSE_PRESS) {
    report.kind = MouseReport::Kind::Press;
  } else if (event == TERMKEY_MOUSE_RELEASE && button != 0) {
    report.kind = MouseReport::Kind::Release;
  } else {
    report.kind = MouseReport::Kind::Motion;
  }
  return {Kind::Mouse, {}, report};
}

}  // namespace

void PreferSgrMouse(TermKey* termKey) {
  termkey_hook_terminfo_getstr(termKey, WithoutMouseKey, nullptr);
}

TerminalInput TranslateKey(TermKey* termKey, const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return Character(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_KEYSYM:
      return Symbol(key.code.sym, key.modifiers);
    case TERMKEY_TYPE_FUNCTION:
      if (key.code.number < 1 || key.code.number > kFunctionKeys) return {};
      return Extended(static_cast<std::uint8_t>(kFirstFunctionScan + key.code.number - 1));
    case TERMKEY_TYPE_MOUSE:
      return Mouse(termKey, key);
    default:
      return {};
  }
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
