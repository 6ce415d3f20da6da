#include "window/line_editor.h"

#include <optional>
#include <string>

#include "input/key_source.h"
#include "platform/machine.h"
#include "window/text_window.h"

namespace window {

namespace {

// Control codes the editor acts on; extended keys are translated into them.
enum Command : std::uint8_t {
  kInsertToggle = 1,
  kRight = 4,
  kLastChar = 6,
  kDelete = 7,
  kBackspace = 8,
  kCtrlEnter = 10,
  kEnter = 13,
  kLeft = 19,
  kEscape = 27,
};
constexpr std::uint8_t kScanLeft = 75;

std::uint8_t Filter(std::uint8_t kind, std::uint8_t code) {
  auto oneOf = [code](std::string_view set) {
    return set.find(static_cast<char>(code)) != std::string_view::npos;
  };
  switch (kind) {
    case kAnyCode:
      return code;
    case kDigits:
      return oneOf("0123456789") ? code : 0;
    case kRealNumber:
      return oneOf("+-.0123456789Ee") ? code : 0;
    case kInteger:
      return oneOf("+-0123456789") ? code : 0;
    case kRussianUpper:
      return ToRussianUpper(code);
    case kRussianKeepCase:
      return ToRussianKeepCase(code);
    case kRussianUpperDigits:
      return ToRussianUpperDigits(code);
    default:
      return 0;
  }
}

// Any code passes kind 0, even 0 itself; the other kinds reject by mapping to 0.
bool Accepts(std::uint8_t kind, std::uint8_t code) {
  return kind == kAnyCode || Filter(kind, code) != 0;
}

class LineEdit {
 public:
  LineEdit(TextWindow& w, std::uint8_t x, std::uint8_t y, std::uint8_t maxLen,
           platform::Text79& text)
      : w_(w), x_(x), y_(y), maxLen_(maxLen), text_(text), blank_(std::string(maxLen, ' ')) {}

  std::uint8_t Run() {
    for (;;) {
      Repaint();
      std::uint8_t key = input::GetKey();
      if (input::KeyWaiting()) {
        // Another byte already waiting is taken as the scan code of an extended key.
        const std::uint8_t scan = input::GetKey();
        switch (scan) {
          case 75:
            key = kLeft;
            break;
          case 77:
            key = kRight;
            break;
          case 83:
            key = kDelete;
            break;
          case 82:
            key = kInsertToggle;
            break;
          default:
            Finish();
            return scan;
        }
      }
      if (const auto end = Act(key)) {
        Finish();
        return *end;
      }
      w_.EditFresh = false;
    }
  }

 private:
  std::size_t Length() const { return text_.Length(); }

  void Repaint() {
    if (w_.EditColorsOn) {
      w_.SetBackColor(w_.EditFresh ? w_.FreshBackColor : w_.EditBackColor);
      w_.SetTextColor(w_.EditFresh ? w_.FreshTextColor : w_.EditTextColor);
      w_.WriteText(x_, y_, blank_);
    }
    text_.Truncate(maxLen_);
    if (pos_ > maxLen_) pos_ = static_cast<std::uint8_t>(Length());
    w_.WriteText(x_, y_, text_);
    if (w_.EditMask != ' ') {
      for (std::size_t i = 1; i <= Length(); ++i) w_.PutCharDirect(Column(i), y_, w_.EditMask);
    }
    for (std::size_t i = Length(); i + 1 <= maxLen_; ++i) w_.PutCharDirect(Column(i + 1), y_, ' ');
    platform::CurrentMachine().console.GotoXY(x_ + pos_ - 1, y_);
  }

  std::uint8_t Column(std::size_t i) const { return static_cast<std::uint8_t>(x_ + i - 1); }

  // The key that ends the edit, if this one does.
  std::optional<std::uint8_t> Act(std::uint8_t key) {
    switch (key) {
      case kEnter:
      case kCtrlEnter:
      case kEscape:
        return key;
      case kBackspace:
        if (pos_ > 1) {
          --pos_;
          text_.Delete(pos_);
        } else if (Length() > 0) {
          text_.Truncate(0);
          pos_ = 1;
        }
        break;
      case kLeft:
        if (pos_ == 1) return kScanLeft;
        --pos_;
        break;
      case kRight:
        if (pos_ < Length()) {
          ++pos_;
        } else if (Length() < maxLen_) {
          pos_ = static_cast<std::uint8_t>(Length() + 1);
        }
        break;
      case kDelete:
        if (Length() > 0 && pos_ <= Length()) text_.Delete(pos_);
        break;
      case kInsertToggle:
        w_.EditInsert = !w_.EditInsert;
        break;
      case kLastChar:
        pos_ = static_cast<std::uint8_t>(Length() == 0 ? 1 : Length());
        break;
      default:
        if (Accepts(w_.EditFilter, key)) AcceptChar(Filter(w_.EditFilter, key));
        break;
    }
    return std::nullopt;
  }

  void AcceptChar(std::uint8_t c) {
    if (w_.EditFresh) {
      text_.Truncate(0);
      pos_ = 1;
    }
    if (w_.EditInsert) {
      if (pos_ > Length()) {
        text_.Append(c);
        if (pos_ < maxLen_) ++pos_;
      } else {
        // A full field drops its last character to make room.
        if (Length() == maxLen_) text_.Truncate(Length() - 1);
        text_.Insert(pos_, c);
        ++pos_;
      }
    } else {
      if (pos_ > Length()) {
        text_.Append(c);
      } else {
        text_.Set(pos_, c);
      }
      if (pos_ < maxLen_) ++pos_;
    }
  }

  void Finish() {
    w_.WriteText(x_, y_, blank_);
    w_.WriteText(x_, y_, text_);
    // With the default mask this blanks the text's cells: the field ends empty-looking.
    for (std::size_t i = 1; i <= Length(); ++i) w_.PutCharDirect(Column(i), y_, w_.EditMask);
    while (Length() > 0 && text_.At(Length()) == ' ') text_.Truncate(Length() - 1);
    HideCursor();
  }

  TextWindow& w_;
  std::uint8_t x_, y_, maxLen_;
  platform::Text79& text_;
  platform::Text79 blank_;
  std::uint8_t pos_ = 1;
};

}  // namespace

void TextWindow::SetEditColors(std::uint8_t back, std::uint8_t text) {
  EditColorsOn = true;
  EditBackColor = back;
  FreshBackColor = back;
  EditTextColor = text;
  FreshTextColor = text;
}

void TextWindow::EditLine(std::uint8_t x, std::uint8_t y, std::uint8_t& key, std::uint8_t maxLen,
                          platform::Text79& text) {
  key = LineEdit(*this, x, y, maxLen, text).Run();
}

}  // namespace window
