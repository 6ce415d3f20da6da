#include "platform/console.h"

#include <string>

#include "platform/machine.h"

namespace platform {

namespace {
constexpr std::uint32_t kBellHertz = 896;
constexpr std::uint32_t kBellMilliseconds = 250;
}  // namespace

void Console::SetCrtWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  window_ = {static_cast<std::uint8_t>(x1 - 1), static_cast<std::uint8_t>(y1 - 1),
             static_cast<std::uint8_t>(x2 - 1), static_cast<std::uint8_t>(y2 - 1)};
}

void Console::SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenColumns || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  SetCrtWindow(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
               static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2));
  GotoXY(1, 1);
}

void Console::TextColor(std::uint8_t colour) {
  // Colours above 15 stand for the blinking ones.
  if (colour > 15) colour = static_cast<std::uint8_t>((colour & 15) | 0x80);
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x70) | colour);
}

void Console::TextBackground(std::uint8_t colour) {
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x8F) | ((colour & 7) << 4));
}

void Console::PutCell(int column, int row, std::uint8_t ch) {
  machine_.WriteTextCell(column, row, static_cast<std::uint16_t>((textAttr_ << 8) | ch));
}

void Console::ClrScr() {
  for (int row = window_.top; row <= window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) PutCell(column, row, ' ');
    machine_.ChargeVideoTransfer(window_.right - window_.left + 1u);
  }
  machine_.video.SetCursor(window_.left, window_.top);
}

void Console::GotoXY(int x, int y) {
  const int column = window_.left + x - 1;
  const int row = window_.top + y - 1;
  if (x < 1 || y < 1 || column > window_.right || row > window_.bottom) return;
  machine_.video.SetCursor(column, row);
}

int Console::WhereX() const {
  return machine_.video.CursorColumn() - window_.left + 1;
}
int Console::WhereY() const {
  return machine_.video.CursorRow() - window_.top + 1;
}

void Console::ScrollUp() {
  for (int row = window_.top; row < window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      machine_.WriteTextCell(column, row, machine_.ReadTextCell(column, row + 1));
    }
    machine_.ChargeVideoTransfer(window_.right - window_.left + 1u);
  }
  for (int column = window_.left; column <= window_.right; ++column) {
    PutCell(column, window_.bottom, ' ');
  }
  machine_.ChargeVideoTransfer(window_.right - window_.left + 1u);
}

void Console::WriteChar(std::uint8_t ch) {
  int column = machine_.video.CursorColumn();
  int row = machine_.video.CursorRow();
  switch (ch) {
    case 7:
      machine_.Sound(kBellHertz);
      machine_.Delay(kBellMilliseconds);
      machine_.NoSound();
      return;
    case 8:
      if (column > window_.left) --column;
      break;
    case 10:
      ++row;
      break;
    case 13:
      column = window_.left;
      break;
    default:
      WriteGlyph(ch);
      return;
  }
  MoveCursor(column, row);
}

void Console::WriteGlyph(std::uint8_t ch) {
  int column = machine_.video.CursorColumn();
  int row = machine_.video.CursorRow();
  PutCell(column, row, ch);
  machine_.ChargeVideoTransfer(1);
  if (++column > window_.right) {
    column = window_.left;
    ++row;
  }
  MoveCursor(column, row);
}

void Console::MoveCursor(int column, int row) {
  if (row > window_.bottom) {
    ScrollUp();
    row = window_.bottom;
  }
  machine_.video.SetCursor(column, row);
}

void Console::Write(std::string_view cp866) {
  for (char ch : cp866) WriteChar(static_cast<std::uint8_t>(ch));
}

void Console::WriteNumber(long long value) {
  Write(std::to_string(value));
}

void Console::WriteLn(std::string_view cp866) {
  Write(cp866);
  WriteChar(13);
  WriteChar(10);
}

bool Console::KeyPressed() {
  if (hasPendingScan_ || !machine_.keyboard.Empty()) {
    missedPoll_ = false;
    return true;
  }
  // Nothing waiting: the frontend may deliver input now, seen by the next poll.
  // A program that checks again without doing anything in between is waiting.
  const InputRequest request = missedPoll_ ? InputRequest::kWait : InputRequest::kPoll;
  missedPoll_ = true;
  machine_.InputRequested(request);
  return false;
}

std::uint8_t Console::ReadKey() {
  if (hasPendingScan_) {
    hasPendingScan_ = false;
    return pendingScan_;
  }
  missedPoll_ = false;
  while (machine_.keyboard.Empty()) machine_.InputRequested(InputRequest::kWait);
  const KeyStroke key = *machine_.keyboard.Pop();
  if (key.ascii == 0) {
    pendingScan_ = key.scan;
    hasPendingScan_ = true;
  }
  return key.ascii;
}

}  // namespace platform
