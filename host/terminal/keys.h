#pragma once
// What the terminal's keys and mouse reports mean to the emulated PC: BIOS
// keystrokes (scan code and character, extended keys with character 0), the
// break key, and pointer motion in the mouse driver's units.

#include <termkey.h>

#include <optional>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace host {

struct MouseReport {
  enum class Kind { Press, Release, Motion };
  Kind kind = Kind::Motion;
  int button = 0;            // 0 left, 1 right, -1 none of these
  int column = 0, line = 0;  // terminal cells, 1-based
};

struct TerminalInput {
  enum class Kind { Ignored, Key, Break, Mouse };
  Kind kind = Kind::Ignored;
  platform::KeyStroke key;
  MouseReport mouse;
};

// Reads the mouse reports of terminals that announce another kind of report
// for the mouse key (SGR reports are then taken for keys): call before termkey_start.
void PreferSgrMouse(TermKey* termKey);

TerminalInput TranslateKey(TermKey* termKey, const TermKeyKey& key);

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
