#pragma once
// The console: text output at the cursor inside an active rectangle with
// scrolling, the text attribute, the keyboard read with extended keys as 0 then
// the scan code, the speaker and the millisecond delay.

#include <cstdint>
#include <string_view>

namespace platform {

class Machine;

struct ConsoleRect {
  std::uint8_t left = 0, top = 0, right = 79, bottom = 24;  // 0-based, inclusive
};

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  const ConsoleRect& Window() const { return window_; }
  // The window layer's call: takes 1-based corners as they are, checks nothing,
  // leaves the cursor alone.
  void SetCrtWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
  // The console's own call: ignores impossible corners and homes the cursor.
  void SetWindow(int x1, int y1, int x2, int y2);

  std::uint8_t TextAttr() const { return textAttr_; }
  void SetTextAttr(std::uint8_t attr) { textAttr_ = attr; }
  void TextColor(std::uint8_t colour);
  void TextBackground(std::uint8_t colour);

  void ClrScr();
  // 1-based within the active rectangle; a position outside it is ignored.
  void GotoXY(int x, int y);
  int WhereX() const;
  int WhereY() const;

  void Write(std::string_view cp866);
  void WriteChar(std::uint8_t ch);
  // Puts any byte on the screen as its glyph: the control codes that WriteChar
  // obeys (bell, backspace, line feed, carriage return) are shown, not obeyed.
  void WriteGlyph(std::uint8_t ch);
  void WriteNumber(long long value);
  void WriteLn(std::string_view cp866 = {});

  bool KeyPressed();
  std::uint8_t ReadKey();
  // The program let emulated time pass: a status check after it is a poll again.
  void TimePassed() { missedPoll_ = false; }

  bool CheckSnow() const { return checkSnow_; }
  void SetCheckSnow(bool on) { checkSnow_ = on; }

 private:
  void ScrollUp();
  // Puts the cursor at (column, row), scrolling when row is below the rectangle.
  void MoveCursor(int column, int row);
  void PutCell(int column, int row, std::uint8_t ch);

  Machine& machine_;
  ConsoleRect window_;
  std::uint8_t textAttr_ = 0x07;
  std::uint8_t pendingScan_ = 0;
  bool hasPendingScan_ = false;
  // The last keyboard call was a status check that found nothing, and no time
  // has passed since.
  bool missedPoll_ = false;
  bool checkSnow_ = false;
};

}  // namespace platform
