#pragma once
// Key scripts: the keys and actions that drive a run without a user.
//
//   a                 a key (UTF-8 Cyrillic types its CP866 byte)
//   {Enter} {F1} ...  a named key, in any case; {{ and }} are literal braces
//   {wait:MS}         let MS virtual milliseconds pass
//   {at:MS}           hold until the virtual clock reads MS; the actions right
//                     after it run at that moment, whatever the program does
//   {dump:PATH} {text:PATH} {shot:PATH} {vga:PATH}   capture the screen:
//                     4000-byte image, UTF-8 text, PNG, adapter state as JSON
//   {type:TEXT}       type the keys of TEXT at once, ahead of the program
//   {move:DX,DY} {ldown} {lup} {rdown} {rup}   the mouse

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace host {

struct ScriptStep {
  enum class Kind { Key, Wait, At, Dump, Text, Shot, Vga, Type, Move, Button };
  Kind kind = Kind::Key;
  platform::KeyStroke key;                // Key
  std::uint64_t milliseconds = 0;         // Wait, At
  std::string path;                       // Dump, Text, Shot, Vga
  std::vector<platform::KeyStroke> keys;  // Type
  int dx = 0, dy = 0;                     // Move
  int button = 0;                         // Button: 0 left, 1 right
  bool down = false;                      // Button

  // Keys and mouse steps are input: the script stops after one of them.
  bool IsInput() const { return kind == Kind::Key || kind == Kind::Move || kind == Kind::Button; }
};

class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws KeyScriptError naming the bad token.
std::vector<ScriptStep> ParseKeyScript(std::string_view script);

// The names of the keys a script can name, for help and errors:
// "Enter Esc ... F10 Ctrl-A..Ctrl-Z Ctrl-Enter". Shift-, Ctrl- and Alt- may
// go before any of them, or before a character: {Shift-F1}, {Alt-X}.
std::string KeyNames();

}  // namespace host
