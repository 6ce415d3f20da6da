#pragma once
// What the terminal's keys and mouse reports mean to the emulated PC: BIOS
// keystrokes (scan code and character, extended keys with character 0), the
// break key, and pointer motion in the mouse driver's units.

#include <optional>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace host {

struct MouseReport {
  enum class Kind { Press, Release, Motion };
  Kind kind = Kind::Motion;
  int button = 0;            // 0 left, 1 right, -1 none of these
  int column = 0, line = 0;  // terminal cells, 1-based

  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct TerminalInput {
  enum class Kind { Ignored, Key, Break, Mouse };
  Kind kind = Kind::Ignored;
  platform::KeyStroke key;
  MouseReport mouse;
};

// A key as the terminal names it, before it means anything to the PC.
enum class KeySymbol {
  Enter,
  Escape,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown
};

inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;

struct TerminalKey {
  enum class Type { Character, Symbol, Function, Mouse };
  Type type = Type::Character;
  char32_t codepoint = 0;                // Character
  KeySymbol symbol = KeySymbol::Escape;  // Symbol
  int function = 0;                      // Function: 1 for F1
  int modifiers = 0;                     // kShift | kAlt | kCtrl
  MouseReport mouse;                     // Mouse

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

TerminalInput TranslateKey(const TerminalKey& key);

// The terminal reports where the pointer is; the mouse driver wants how far
// it moved. One cell is 8 virtual units both ways (640x200 over 80x25).
class PointerTracker {
 public:
  static constexpr int kUnitsPerCell = 8;

  void Apply(const MouseReport& report, platform::MouseDriver& mouse);

 private:
  std::optional<int> column_, line_;
};

}  // namespace host
