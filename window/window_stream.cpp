#include "window/window_stream.h"

#include "platform/machine.h"
#include "window/direct_video.h"

namespace window {

// A friend of TextWindow, so that Load can make a window without MakeWindow.
struct WindowLoader {
  static WindowPtr NewWindow() { return WindowPtr(new TextWindow()); }
};

namespace {

using platform::Stream;

std::uint8_t ReadByte(Stream& stream) {
  std::uint8_t value = 0;
  stream.Read(&value, 1);
  return value;
}

bool ReadFlag(Stream& stream) {
  return ReadByte(stream) != 0;
}

void WriteByte(Stream& stream, std::uint8_t value) {
  stream.Write(&value, 1);
}

std::uint16_t CellBytes(const TextWindow& w) {
  return static_cast<std::uint16_t>(w.Width * 2 * w.Height);  // at most 4000
}

// Everything after Cells, in the record's order.
void ReadSettings(Stream& stream, TextWindow& w) {
  w.ShadowOn = ReadFlag(stream);
  w.ShadowBackColor = ReadByte(stream);
  w.ShadowTextColor = ReadByte(stream);
  w.ShadowAttr = AttrOf(w.ShadowBackColor, w.ShadowTextColor);
  w.EditFresh = ReadFlag(stream);
  w.EditColorsOn = ReadFlag(stream);
  w.EditBackColor = ReadByte(stream);
  w.EditTextColor = ReadByte(stream);
  w.FreshBackColor = ReadByte(stream);
  w.FreshTextColor = ReadByte(stream);
  w.EditFilter = ReadByte(stream);
  w.EditInsert = ReadFlag(stream);
  w.Zooming = false;
  ReadByte(stream);  // the stored mask is not used
  w.EditMask = ' ';
  w.Framed = ReadFlag(stream);
  w.FrameStyle = ReadByte(stream);
}

void WriteSettings(Stream& stream, const TextWindow& w) {
  WriteByte(stream, w.ShadowOn);
  WriteByte(stream, w.ShadowBackColor);
  WriteByte(stream, w.ShadowTextColor);
  WriteByte(stream, w.EditFresh);
  WriteByte(stream, w.EditColorsOn);
  WriteByte(stream, w.EditBackColor);
  WriteByte(stream, w.EditTextColor);
  WriteByte(stream, w.FreshBackColor);
  WriteByte(stream, w.FreshTextColor);
  WriteByte(stream, w.EditFilter);
  WriteByte(stream, w.EditInsert);
  WriteByte(stream, w.EditMask);
  WriteByte(stream, w.Framed);
  WriteByte(stream, w.FrameStyle);
}

}  // namespace

void Store(const TextWindow& window, Stream& stream) {
  WriteByte(stream, window.BackColor);
  WriteByte(stream, window.TextColor);
  WriteByte(stream, window.X1);
  WriteByte(stream, window.Y1);
  WriteByte(stream, window.X2);
  WriteByte(stream, window.Y2);
  stream.Write(window.Cells.Data(), CellBytes(window));
  WriteSettings(stream, window);
}

WindowPtr Load(Stream& stream) {
  WindowPtr w = WindowLoader::NewWindow();
  w->BackColor = ReadByte(stream);
  w->TextColor = ReadByte(stream);
  w->Attr = AttrOf(w->BackColor, w->TextColor);
  w->X1 = ReadByte(stream);
  w->Y1 = ReadByte(stream);
  w->X2 = ReadByte(stream);
  w->Y2 = ReadByte(stream);
  if (stream.Status() != platform::stream_status::kOk) return nullptr;
  // Checked before the corners size any buffer or reach the screen.
  if (!CornersFit(w->X1, w->Y1, w->X2, w->Y2)) {
    stream.Error(platform::stream_status::kInitError, kTextWindowStreamId);
    return nullptr;
  }
  w->Width = static_cast<std::uint8_t>(w->X2 - w->X1 + 1);
  w->Height = static_cast<std::uint8_t>(w->Y2 - w->Y1 + 1);
  platform::Heap& heap = platform::CurrentMachine().heap;
  w->Cells = heap.Allocate(CellBytes(*w));
  w->SavedCells = heap.Allocate(CellBytes(*w));
  stream.Read(w->Cells.Data(), CellBytes(*w));
  ReadSettings(stream, *w);
  if (stream.Status() != platform::stream_status::kOk) return nullptr;
  // The background is taken only once the whole record is in, so a record
  // that fails leaves the screen and the console alone. Reading does not
  // paint, so this is still the screen as it was when Load began.
  SetCrtWindow(w->X1, w->Y1, w->X2, w->Y2);
  VideoSaveRect(w->SavedCells.Bytes());
  HideCursor();
  // The first paint shows the stored content and rebuilds the shadow from the
  // new background; the second shows that shadow.
  w->ShowWindow();
  w->ShowWindow();
  return w;
}

const platform::StreamRec TextWindowStreamType =
    platform::MakeStreamRec<TextWindow, Load, Store>(kTextWindowStreamId);

void InitTextWindow() {
  platform::RegisterType(TextWindowStreamType);
}

}  // namespace window
