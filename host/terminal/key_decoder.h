#pragma once
// Bytes from a terminal to the keys and mouse reports they stand for.
//
// The bytes are split into ECMA-48 control sequences (CSI, SS3, Esc with a
// character), control strings (the terminal's answers, as DCS, OSC or APC)
// and UTF-8 characters first; only sequences known to mean a key, a mouse
// report or an answer to the queries about what the terminal shows become
// one, and every other sequence, well formed or not, is dropped whole, so
// none of its bytes is taken for typed text. Keys and answers go through
// this one decoder, so a key typed while the terminal answers is kept. The decoder
// works on one byte at a time with a fixed amount of state, so no input makes
// it hold more than that.

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/keys.h"

namespace host {

class KeyDecoder {
 public:
  // A lone Esc is the Esc key when nothing follows within this time.
  static constexpr std::chrono::milliseconds kEscapeWait{50};

  // Decodes bytes as they come; the keys they complete are appended to keys.
  void Push(std::string_view bytes, std::vector<TerminalKey>& keys);
  // True while the bytes so far are the start of a longer sequence.
  bool Waiting() const { return state_ != State::Ground; }
  // No more bytes came within the wait: a lone Esc is the Esc key, Esc O is
  // Alt-O, and any other unfinished sequence is dropped.
  void Flush(std::vector<TerminalKey>& keys);

 private:
  // String: inside a control string (DCS, OSC, APC, PM, SOS), which only
  // answers queries; StringEscape: an Esc in it, perhaps its terminator.
  enum class State {
    Ground,
    Escape,
    Csi,
    Ss3,
    LinuxFunction,
    X10Mouse,
    Utf8,
    String,
    StringEscape
  };
  static constexpr int kMaxParameters = 8;
  static constexpr std::uint32_t kMaxParameter = 65535;

  void Byte(std::uint8_t byte, std::vector<TerminalKey>& keys);
  void Ground(std::uint8_t byte, std::vector<TerminalKey>& keys);
  void Control(std::uint8_t byte, std::vector<TerminalKey>& keys);
  void StartParameters();
  // False when the byte cannot be a parameter byte of the sequence.
  bool Parameter(std::uint8_t byte);
  void FinishCsi(std::uint8_t final, std::vector<TerminalKey>& keys);
  void FinishSs3(std::uint8_t final, std::vector<TerminalKey>& keys);
  void FinishX10Mouse(std::vector<TerminalKey>& keys);
  void Mouse(std::uint32_t code, std::uint32_t column, std::uint32_t line, bool release,
             std::vector<TerminalKey>& keys);
  void Emit(TerminalKey key, std::vector<TerminalKey>& keys);
  int Modifiers(int index) const;
  void StartString(std::uint8_t introducer);
  void StringByte(std::uint8_t byte);
  void FinishString(std::vector<TerminalKey>& keys);

  State state_ = State::Ground;
  bool alt_ = false;  // an Esc before the character being decoded
  // The sequence's parameters: a private marker (< = > ?) before them, and
  // whether any was out of range or came with intermediate bytes.
  std::uint8_t marker_ = 0;
  std::uint32_t parameters_[kMaxParameters] = {};
  int parameterCount_ = 0;
  bool anyDigit_ = false;
  bool anyIntermediate_ = false;
  bool malformed_ = false;
  // A parameter 4 went by: device attributes list more than are kept.
  bool fourSeen_ = false;
  // Control strings: whether this one is an APC (kitty's answers), its first
  // byte, its last three bytes (";OK" says kitty accepted the query), and
  // whether those came.
  bool apc_ = false;
  std::uint8_t stringFirst_ = 0;
  std::uint32_t stringTail_ = 0;
  bool stringBegun_ = false;
  bool stringOk_ = false;
  // UTF-8: the character so far, how many bytes are missing, its lower bound.
  char32_t codepoint_ = 0;
  int missing_ = 0;
  char32_t smallest_ = 0;
  // X10 mouse reports: the three bytes after CSI M, and the button last pressed,
  // which their releases do not name.
  std::uint8_t x10_[3] = {};
  int x10Count_ = 0;
  int x10Pressed_ = -1;
};

}  // namespace host
