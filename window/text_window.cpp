#include "window/text_window.h"

#include "platform/cp866.h"
#include "platform/machine.h"
#include "window/direct_video.h"

namespace window {

namespace {

using platform::CurrentMachine;

constexpr platform::Cp866Literal kBadPlacement{
    "Неправильно заданны координаты размещения для MakeWindow"};
constexpr platform::Cp866Literal kCriticalFailure{"Критический сбой в обьекте Text Window"};
constexpr platform::Cp866Literal kStopping{"Выполнение программы прекращается,"};
constexpr platform::Cp866Literal kCallProgrammer{" обращайтесь к программисту"};

}  // namespace

void TextWindow::SetTextColor(std::uint8_t color) {
  TextColor = color;
  Attr = AttrOf(BackColor, color);
}

void TextWindow::SetBackColor(std::uint8_t color) {
  BackColor = color;
  Attr = AttrOf(color, TextColor);
}

void TextWindow::PutCell(std::uint8_t col, std::uint8_t row, std::uint8_t ch, std::uint8_t attr) {
  if (!Holds(col, row)) return;
  const std::size_t i = CellIndex(col, row);
  Cells.Data()[i] = ch;
  Cells.Data()[i + 1] = attr;
}

void TextWindow::GetCell(std::uint8_t col, std::uint8_t row, std::uint8_t& ch,
                         std::uint8_t& attr) const {
  if (!Holds(col, row)) return;
  const std::size_t i = CellIndex(col, row);
  ch = Cells.Data()[i];
  attr = Cells.Data()[i + 1];
}

void TextWindow::GetSavedCell(std::uint8_t col, std::uint8_t row, std::uint8_t& ch,
                              std::uint8_t& attr) const {
  if (!Holds(col, row)) return;
  const std::size_t i = CellIndex(col, row);
  ch = SavedCells.Data()[i];
  attr = SavedCells.Data()[i + 1];
}

WindowPtr MakeWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                     std::uint8_t back, std::uint8_t text) {
  WindowPtr w(new TextWindow());
  if (!CornersFit(x1, y1, x2, y2)) FatalWindowError(kBadPlacement);
  w->X1 = x1;
  w->Y1 = y1;
  w->X2 = x2;
  w->Y2 = y2;
  SetCrtWindow(x1, y1, x2, y2);
  w->Width = static_cast<std::uint8_t>(x2 - x1 + 1);
  w->Height = static_cast<std::uint8_t>(y2 - y1 + 1);
  platform::Heap& heap = CurrentMachine().heap;
  const std::size_t bytes = std::size_t{w->Width} * 2 * w->Height;
  w->Cells = heap.Allocate(bytes);
  w->SavedCells = heap.Allocate(bytes);
  VideoSaveRect(w->SavedCells.Bytes());
  w->BackColor = back;
  w->TextColor = text;
  w->ShadowOn = false;
  w->ShadowBackColor = 0;
  w->ShadowTextColor = 15;
  w->ShadowAttr = 0x0F;
  w->SetBackColor(back);
  w->SetTextColor(text);
  w->EditMask = ' ';
  for (std::uint8_t col = 1; col <= w->Width; ++col) {
    for (std::uint8_t row = 1; row <= w->Height; ++row) w->PutCell(col, row, ' ', w->Attr);
  }
  w->EditInsert = true;
  w->EditFresh = false;
  w->EditColorsOn = false;
  w->EditFilter = 0;
  w->Framed = false;
  w->FrameStyle = ' ';
  w->Zooming = false;
  HideCursor();
  return w;
}

bool CornersFit(unsigned x1, unsigned y1, unsigned x2, unsigned y2) {
  return x1 >= 1 && x1 <= x2 && x2 <= platform::kScreenColumns && y1 >= 1 && y1 <= y2 &&
         y2 <= platform::kScreenRows;
}

void CloseWindow(WindowPtr& window) {
  window->HideWindow();
  window.reset();
}

void Done(WindowPtr& window) {
  window.reset();
}

void SetCrtWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  CurrentMachine().console.SetCrtWindow(x1, y1, x2, y2);
}

void HideCursor() {
  platform::Registers r;
  r.ax = 0x0200;
  r.bx = 0;
  r.dx = platform::kScreenRows << 8;  // the row just below the screen
  CurrentMachine().Interrupt(0x10, r);
}

void FatalWindowError(std::string_view message) {
  const platform::Text255 copy(message);
  platform::Console& console = CurrentMachine().console;
  console.SetWindow(1, 1, platform::kScreenColumns, platform::kScreenRows);
  console.TextBackground(0);
  console.TextColor(7);
  console.ClrScr();
  console.WriteChar(7);
  console.WriteLn();
  console.WriteLn(kCriticalFailure);
  console.WriteLn(copy);
  console.Write(kStopping);
  console.WriteLn(kCallProgrammer);
  platform::Halt(1);
}

}  // namespace window
