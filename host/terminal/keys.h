#pragma once
// What the terminal's keys and mouse reports mean to the emulated PC: BIOS
// keystrokes (scan code and character, extended keys with character 0), the
// break key, and pointer motion in the mouse driver's units.

#include <optional>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/pc_keyboard.h"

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

// The modifiers a terminal reports with a key, as xterm numbers them (its
// parameter less one); Num Lock as the kitty protocol numbers it, set for the
// keypad's digits in application mode.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kNumLock = 128;

// The terminal's answer to one of the queries about what it can show: its
// device attributes (among them 4: sixel), its cell size in pixels, or its
// reply to a kitty graphics query.
struct TerminalReply {
  enum class Kind { DeviceAttributes, CellPixels, KittyGraphics };
  Kind kind = Kind::DeviceAttributes;
  bool sixel = false;         // DeviceAttributes
  int width = 0, height = 0;  // CellPixels
  bool ok = false;            // KittyGraphics

  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

// What came from the terminal: a character it typed, a key of the PC
// keyboard (the terminal names those by place: arrows, F1, keypad Enter), a
// mouse report, or an answer to a query.
struct TerminalKey {
  enum class Type { Character, Key, Mouse, Reply };
  Type type = Type::Character;
  char32_t codepoint = 0;  // Character
  platform::PcKey key;     // Key
  int modifiers = 0;       // kShift | kAlt | kCtrl | kNumLock
  MouseReport mouse;       // Mouse
  TerminalReply reply;     // Reply

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// The keystroke a key makes, as every frontend makes it (platform/pc_keyboard.h).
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
