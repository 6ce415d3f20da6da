#include "host/terminal/key_decoder.h"

namespace host {

namespace {

TerminalKey Character(char32_t codepoint, int modifiers = 0) {
  TerminalKey key;
  key.type = TerminalKey::Type::Character;
  key.codepoint = codepoint;
  key.modifiers = modifiers;
  return key;
}

TerminalKey Key(platform::PcKey pcKey, int modifiers = 0) {
  TerminalKey key;
  key.type = TerminalKey::Type::Key;
  key.key = pcKey;
  key.modifiers = modifiers;
  return key;
}

// F1..F10; the PC keyboard has no more.
constexpr int kFunctionKeys = 10;

bool IsFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsParameter(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

// The final bytes that name the same keys after CSI and after SS3.
bool CursorKey(std::uint8_t final, platform::PcKey& key) {
  switch (final) {
    case 'A':
      key = platform::pc_key::kUp;
      return true;
    case 'B':
      key = platform::pc_key::kDown;
      return true;
    case 'C':
      key = platform::pc_key::kRight;
      return true;
    case 'D':
      key = platform::pc_key::kLeft;
      return true;
    case 'H':
      key = platform::pc_key::kHome;
      return true;
    case 'F':
      key = platform::pc_key::kEnd;
      return true;
    default:
      return false;
  }
}

// CSI n ~: the editing keys and the function keys by number (VT220, xterm,
// rxvt); false for numbers that name no key of the PC's.
bool TildeKeyFor(std::uint32_t number, platform::PcKey& key) {
  switch (number) {
    case 1:  // Find
    case 7:
      key = platform::pc_key::kHome;
      return true;
    case 2:
      key = platform::pc_key::kInsert;
      return true;
    case 3:
      key = platform::pc_key::kDelete;
      return true;
    case 4:  // Select
    case 8:
      key = platform::pc_key::kEnd;
      return true;
    case 5:
      key = platform::pc_key::kPageUp;
      return true;
    case 6:
      key = platform::pc_key::kPageDown;
      return true;
    default:
      break;
  }
  // Function keys skip the numbers 16, 22, 27 and 30.
  struct Range {
    std::uint32_t first, last;
    int function;
  };
  constexpr Range kRanges[] = {{11, 15, 1}, {17, 21, 6}, {23, 26, 11}, {28, 29, 15}, {31, 34, 17}};
  for (const Range& range : kRanges) {
    if (number >= range.first && number <= range.last) {
      const int function = range.function + static_cast<int>(number - range.first);
      if (function > kFunctionKeys) return false;
      key = platform::pc_key::Function(function);
      return true;
    }
  }
  return false;
}

// A key given by its code point in CSI u and CSI 27 ; m ; c ~ reports.
bool CodepointKey(std::uint32_t code, int modifiers, TerminalKey& key) {
  switch (code) {
    case 0x0D:
      key = Key(platform::pc_key::kEnter, modifiers);
      return true;
    case 0x09:
      key = Key(platform::pc_key::kTab, modifiers);
      return true;
    case 0x1B:
      key = Key(platform::pc_key::kEscape, modifiers);
      return true;
    case 0x08:
    case 0x7F:
      key = Key(platform::pc_key::kBackspace, modifiers);
      return true;
    default:
      break;
  }
  if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
  key = Character(static_cast<char32_t>(code), modifiers);
  return true;
}

// The keypad in application mode, SS3 j..y: * + , - . / and the digits, as
// the keypad's own keys (digits with Num Lock on, since they typed digits);
// the PC's keypad has no comma, so that one is the character.
TerminalKey ApplicationKeypadKey(std::uint8_t final, int modifiers) {
  namespace pc = platform::pc_key;
  switch (final) {
    case 'j':
      return Key(pc::kKeypadMultiply, modifiers);
    case 'k':
      return Key(pc::kKeypadPlus, modifiers);
    case 'l':
      return Character(',', modifiers);
    case 'm':
      return Key(pc::kKeypadMinus, modifiers);
    case 'n':
      return Key(pc::kKeypadPoint, modifiers | kNumLock);
    case 'o':
      return Key(pc::kKeypadDivide, modifiers);
    default:
      return Key(pc::Keypad(final - 'p'), modifiers | kNumLock);
  }
}

}  // namespace

void KeyDecoder::Push(std::string_view bytes, std::vector<TerminalKey>& keys) {
  for (const char c : bytes) Byte(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::Flush(std::vector<TerminalKey>& keys) {
  if (state_ == State::Escape) {
    alt_ = false;
    Emit(Key(platform::pc_key::kEscape), keys);
  } else if (state_ == State::Ss3 && parameterCount_ == 0) {
    alt_ = true;
    Emit(Character('O'), keys);
  }
  state_ = State::Ground;
  alt_ = false;
}

void KeyDecoder::Emit(TerminalKey key, std::vector<TerminalKey>& keys) {
  if (alt_) key.modifiers |= kAlt;
  alt_ = false;
  keys.push_back(key);
}

void KeyDecoder::Byte(std::uint8_t byte, std::vector<TerminalKey>& keys) {
  switch (state_) {
    case State::Ground:
      Ground(byte, keys);
      return;
    case State::Escape:
      if (byte == '[') {
        StartParameters();
        state_ = State::Csi;
      } else if (byte == 'O') {
        StartParameters();
        state_ = State::Ss3;
      } else if (byte == 0x1B) {
        Emit(Key(platform::pc_key::kEscape), keys);  // and a new Esc begins
      } else if (byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X') {
        StartString(byte);
      } else {
        // Esc before a key that starts no sequence: the key with Alt.
        state_ = State::Ground;
        alt_ = true;
        Ground(byte, keys);
      }
      return;
    case State::Csi:
      if (IsFinal(byte)) {
        state_ = State::Ground;
        if (!malformed_) FinishCsi(byte, keys);
      } else if (IsParameter(byte)) {
        // Parameters after an intermediate byte are out of order.
        if (!Parameter(byte) || anyIntermediate_) malformed_ = true;
      } else if (IsIntermediate(byte)) {
        // No key is reported with intermediate bytes.
        anyIntermediate_ = true;
        malformed_ = true;
      } else {
        // A byte that cannot be inside a control sequence cuts it off: what
        // came so far is dropped and the byte is read afresh.
        state_ = State::Ground;
        Ground(byte, keys);
      }
      return;
    case State::Ss3:
      if (IsFinal(byte)) {
        state_ = State::Ground;
        if (!malformed_) FinishSs3(byte, keys);
      } else if (IsParameter(byte)) {
        if (!Parameter(byte)) malformed_ = true;
      } else if (IsIntermediate(byte)) {
        state_ = State::Ground;  // SS3 with a character that names no key
      } else {
        const bool bare = parameterCount_ == 0;
        state_ = State::Ground;
        if (bare) {
          alt_ = true;
          Emit(Character('O'), keys);
        }
        Ground(byte, keys);
      }
      return;
    case State::LinuxFunction:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') {
        Emit(Key(platform::pc_key::Function(byte - 'A' + 1)), keys);
      } else if (!IsFinal(byte)) {
        Ground(byte, keys);
      }
      return;
    case State::X10Mouse:
      // The report's three bytes are raw values from 32 up.
      if (byte < 0x20) {
        state_ = State::Ground;
        Ground(byte, keys);
        return;
      }
      x10_[x10Count_++] = byte;
      if (x10Count_ == 3) {
        state_ = State::Ground;
        FinishX10Mouse(keys);
      }
      return;
    case State::String:
      // A string ends with ST (Esc \) or, as xterm allows, with BEL.
      if (byte == 0x1B) {
        state_ = State::StringEscape;
      } else if (byte == 0x07) {
        state_ = State::Ground;
        FinishString(keys);
      } else {
        StringByte(byte);
      }
      return;
    case State::StringEscape:
      if (byte == '\\') {
        state_ = State::Ground;
        FinishString(keys);
      } else {
        // Any other Esc cuts the string off and starts a sequence of its own.
        state_ = State::Escape;
        Byte(byte, keys);
      }
      return;
    case State::Utf8:
      if ((byte & 0xC0) != 0x80) {
        state_ = State::Ground;
        alt_ = false;
        Ground(byte, keys);
        return;
      }
      codepoint_ = (codepoint_ << 6) | (byte & 0x3Fu);
      if (--missing_ > 0) return;
      state_ = State::Ground;
      // Overlong forms and surrogates are no characters.
      if (codepoint_ < smallest_ || (codepoint_ >= 0xD800 && codepoint_ <= 0xDFFF) ||
          codepoint_ > 0x10FFFF) {
        alt_ = false;
        return;
      }
      Emit(Character(codepoint_), keys);
      return;
  }
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<TerminalKey>& keys) {
  if (byte == 0x1B) {
    alt_ = false;
    state_ = State::Escape;
  } else if (byte < 0x20 || byte == 0x7F) {
    Control(byte, keys);
  } else if (byte < 0x80) {
    Emit(Character(byte), keys);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::Utf8;
    missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    smallest_ = missing_ == 3 ? 0x10000 : missing_ == 2 ? 0x800 : 0x80;
    codepoint_ = byte & (0x3Fu >> missing_);
  } else {
    alt_ = false;  // no UTF-8 character starts with this byte
  }
}

void KeyDecoder::Control(std::uint8_t byte, std::vector<TerminalKey>& keys) {
  switch (byte) {
    case 0x0D:
      Emit(Key(platform::pc_key::kEnter), keys);
      return;
    case 0x09:
      Emit(Key(platform::pc_key::kTab), keys);
      return;
    case 0x7F:
      Emit(Key(platform::pc_key::kBackspace), keys);
      return;
    case 0x00:
      Emit(Character(' ', kCtrl), keys);
      return;
    default:
      // Ctrl with a letter, or with one of \ ] ^ _ for 1Ch-1Fh.
      Emit(Character(byte <= 0x1A ? byte + 0x60u : byte + 0x40u, kCtrl), keys);
      return;
  }
}

void KeyDecoder::StartString(std::uint8_t introducer) {
  state_ = State::String;
  apc_ = introducer == '_';
  stringFirst_ = 0;
  stringTail_ = 0;
  stringBegun_ = false;
  stringOk_ = false;
}

void KeyDecoder::StringByte(std::uint8_t byte) {
  if (!stringBegun_) stringFirst_ = byte;
  stringBegun_ = true;
  stringTail_ = ((stringTail_ << 8) | byte) & 0xFFFFFFu;
  if (stringTail_ == ((std::uint32_t{';'} << 16) | (std::uint32_t{'O'} << 8) | 'K')) {
    stringOk_ = true;
  }
}

// Kitty answers a graphics query with APC G ... ;OK ST, or with an error.
void KeyDecoder::FinishString(std::vector<TerminalKey>& keys) {
  if (!apc_ || stringFirst_ != 'G') return;
  TerminalKey key;
  key.type = TerminalKey::Type::Reply;
  key.reply.kind = TerminalReply::Kind::KittyGraphics;
  key.reply.ok = stringOk_;
  keys.push_back(key);
}

void KeyDecoder::StartParameters() {
  fourSeen_ = false;
  marker_ = 0;
  for (std::uint32_t& parameter : parameters_) parameter = 0;
  parameterCount_ = 0;
  anyDigit_ = false;
  anyIntermediate_ = false;
  malformed_ = false;
}

bool KeyDecoder::Parameter(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    std::uint32_t& parameter = parameters_[parameterCount_ - 1];
    parameter = parameter * 10 + (byte - '0');
    anyDigit_ = true;
    if (parameter > kMaxParameter) {
      parameter = kMaxParameter;
      return false;
    }
    return true;
  }
  if (byte == ';') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    std::uint32_t& last = parameters_[parameterCount_ - 1];
    if (last == 4) fourSeen_ = true;
    if (parameterCount_ == kMaxParameters) {
      // Device attributes may list more than are kept; only a 4 among them counts.
      if (marker_ != '?') return false;
      last = 0;
      return true;
    }
    ++parameterCount_;
    return true;
  }
  // A private marker may only open the parameters; sub-parameters (:) name no key here.
  if (byte >= '<' && byte <= '?' && parameterCount_ == 0 && marker_ == 0) {
    marker_ = byte;
    return true;
  }
  return false;
}

int KeyDecoder::Modifiers(int index) const {
  if (index >= parameterCount_) return 0;
  const std::uint32_t value = parameters_[index];
  return value <= 1 ? 0 : static_cast<int>((value - 1) & (kShift | kAlt | kCtrl));
}

void KeyDecoder::FinishCsi(std::uint8_t final, std::vector<TerminalKey>& keys) {
  const std::uint32_t first = parameters_[0];
  if (marker_ == '<') {
    if ((final == 'M' || final == 'm') && parameterCount_ == 3) {
      Mouse(first, parameters_[1], parameters_[2], final == 'm', keys);
    }
    return;
  }
  if (marker_ == '?' && final == 'c') {
    // The primary device attributes: the last answer to the queries.
    TerminalKey key;
    key.type = TerminalKey::Type::Reply;
    key.reply.kind = TerminalReply::Kind::DeviceAttributes;
    key.reply.sixel = fourSeen_ || (parameterCount_ > 0 && parameters_[parameterCount_ - 1] == 4);
    keys.push_back(key);
    return;
  }
  if (marker_ != 0) return;  // other answers, not keys
  platform::PcKey cursor;
  if (CursorKey(final, cursor)) {
    if (parameterCount_ <= 2 && first <= 1) Emit(Key(cursor, Modifiers(1)), keys);
    return;
  }
  switch (final) {
    case 'M':
      // CSI M with three raw bytes after it (X10 reports); CSI b ; x ; y M
      // is the same report in decimal (urxvt).
      if (parameterCount_ == 0) {
        state_ = State::X10Mouse;
        x10Count_ = 0;
      } else if (parameterCount_ == 3 && first >= 32) {
        Mouse(first - 32, parameters_[1], parameters_[2], ((first - 32) & 0x63u) == 3, keys);
      }
      return;
    case '[':
      // The Linux console's F1-F5: CSI [ and a letter.
      if (parameterCount_ == 0) state_ = State::LinuxFunction;
      return;
    case 'Z':
      if (parameterCount_ <= 2 && first <= 1) Emit(Key(platform::pc_key::kTab, kShift), keys);
      return;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // With a first parameter other than 1, R is a cursor position report.
      if (parameterCount_ <= 2 && first <= 1) {
        Emit(Key(platform::pc_key::Function(final - 'P' + 1), Modifiers(1)), keys);
      }
      return;
    case '~': {
      if (parameterCount_ == 3 && first == 27) {
        TerminalKey key;
        if (CodepointKey(parameters_[2], Modifiers(1), key)) Emit(key, keys);
        return;
      }
      platform::PcKey tilde;
      if (parameterCount_ < 1 || parameterCount_ > 2 || !TildeKeyFor(first, tilde)) return;
      Emit(Key(tilde, Modifiers(1)), keys);
      return;
    }
    case 't':
      // CSI 6 ; height ; width t: the cell size in pixels.
      if (parameterCount_ == 3 && first == 6) {
        TerminalKey key;
        key.type = TerminalKey::Type::Reply;
        key.reply.kind = TerminalReply::Kind::CellPixels;
        key.reply.height = static_cast<int>(parameters_[1]);
        key.reply.width = static_cast<int>(parameters_[2]);
        keys.push_back(key);
      }
      return;
    case 'u': {
      TerminalKey key;
      if (parameterCount_ >= 1 && parameterCount_ <= 3 && CodepointKey(first, Modifiers(1), key)) {
        Emit(key, keys);
      }
      return;
    }
    default:
      return;  // focus reports, paste brackets and the rest: no keys
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final, std::vector<TerminalKey>& keys) {
  // Older terminals put the modifier between SS3 and the final byte.
  if (parameterCount_ > 1 || marker_ != 0) return;
  const int modifiers = Modifiers(0);
  platform::PcKey cursor;
  if (CursorKey(final, cursor)) {
    Emit(Key(cursor, modifiers), keys);
  } else if (final >= 'P' && final <= 'S') {
    Emit(Key(platform::pc_key::Function(final - 'P' + 1), modifiers), keys);
  } else if (final == 'M') {
    Emit(Key(platform::pc_key::kKeypadEnter, modifiers), keys);
  } else if (final == 'I') {
    Emit(Key(platform::pc_key::kTab, modifiers), keys);
  } else if (final >= 'j' && final <= 'y') {
    Emit(ApplicationKeypadKey(final, modifiers), keys);
  } else if (final == 'X') {
    Emit(Character('=', modifiers), keys);
  }
}

void KeyDecoder::FinishX10Mouse(std::vector<TerminalKey>& keys) {
  const std::uint32_t code = x10_[0] - 32u;
  // Without a motion or wheel bit, button 3 is the release of whichever was pressed.
  Mouse(code, x10_[1] - 32u, x10_[2] - 32u, (code & 0x63u) == 3, keys);
}

void KeyDecoder::Mouse(std::uint32_t code, std::uint32_t column, std::uint32_t line, bool release,
                       std::vector<TerminalKey>& keys) {
  if (column < 1 || line < 1 || column > kMaxParameter || line > kMaxParameter) return;
  TerminalKey key;
  key.type = TerminalKey::Type::Mouse;
  MouseReport& report = key.mouse;
  report.column = static_cast<int>(column);
  report.line = static_cast<int>(line);
  const std::uint32_t button = code & 3;
  // Left and right are the PC mouse's buttons; the middle one is none of them.
  const int pcButton = button == 0 ? 0 : button == 2 ? 1 : -1;
  // The wheel and the extra buttons only tell where the pointer is, and so
  // does a press of no button.
  const bool onlyWhere = (code & 0xC0) != 0 || ((code & 0x20) == 0 && !release && button == 3);
  if (onlyWhere) {
    report.kind = MouseReport::Kind::Motion;
    report.button = -1;
  } else if ((code & 0x20) != 0) {
    report.kind = MouseReport::Kind::Motion;
    report.button = button == 3 ? -1 : pcButton;
  } else if (release) {
    report.kind = MouseReport::Kind::Release;
    // X10 releases name no button: the one pressed last is let go.
    report.button = button == 3 ? x10Pressed_ : pcButton;
    if (report.button < 0) report.kind = MouseReport::Kind::Motion;
    x10Pressed_ = -1;
  } else {
    report.kind = MouseReport::Kind::Press;
    report.button = pcButton;
    x10Pressed_ = pcButton;
  }
  Emit(key, keys);
}

}  // namespace host
