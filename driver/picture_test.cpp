#include "driver/picture_test.h"

#include "frame/alert_box.h"
#include "frame/app_frame.h"
#include "frame/keyboard_snapshot.h"
#include "input/demo.h"
#include "input/key_source.h"
#include "picture/text_picture.h"
#include "platform/byte_file.h"
#include "platform/cp866.h"
#include "platform/fixed_text.h"
#include "platform/stream_registry.h"
#include "window/text_window.h"
#include "window/window_stream.h"

namespace driver {

namespace {

using platform::CurrentMachine;

constexpr platform::Cp866Literal kDefaultPicture{"TEST_FT.PUT"};
constexpr platform::Cp866Literal kShowingPicture{"Вывод картинки в текстовом режиме "};
constexpr platform::Cp866Literal kNoPictureFile{"Нет файла картинки"};
constexpr platform::Cp866Literal kTitle{"Тест модуля вывода картинки в текстовом режиме"};
constexpr platform::Cp866Literal kFooter{"(c) 1993 Авторы теста."};
// Shade in a colour below 8, so it comes from the adapter's font and not
// from the picture that later fills the second block.
constexpr std::uint8_t kFillText = 6;

struct DriverState {
  // Kept whole for opening; only the console line shows it cut to 79 characters.
  std::string PictureFileName;
  window::WindowPtr PictureWindow;
};

// The units' start-up steps, in the order the program depends on.
void StartupUnits() {
  platform::InitStreamRegistry();
  input::InitDef();
  picture::InitTextPicture();
  window::InitTextWindow();
  frame::InitKeyboardSnapshot();
  frame::InitAppFrame();
}

// A host name is UTF-8 bytes; the screen shows CP866. A control character
// in a name would move the console's cursor or ring its bell instead.
platform::Text79 ShownName(std::string_view name) {
  std::string shown = platform::Utf8ToCp866(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return platform::Text79(shown);
}

// Reads the picture file and cuts it into glyphs; false when there is no
// picture file to show.
bool LoadPicture(const std::string& name) {
  platform::Machine& machine = CurrentMachine();
  platform::ByteFile file;
  file.Assign(name);
  file.Reset();
  if (file.IOResult() != platform::io_result::kOk) return false;
  const std::int64_t size = file.FileSize();
  if (size > picture::kMaxPictureFileSize) {
    file.Close();
    return false;
  }
  platform::HeapBlock block = machine.heap.Allocate(static_cast<std::size_t>(size));
  std::uint16_t bytesRead = 0;
  file.BlockRead(block.Data(), static_cast<std::uint16_t>(size), &bytesRead);
  picture::BuildPictureFont(block.Data(), bytesRead, 16, 0);
  block.Release();
  file.Close();
  file.IOResult();
  picture::LoadPictureFont();
  return true;
}

// The rows go straight to the screen in the window's bright white, which
// draws them from the picture's font block.
void ShowPictureRows(window::TextWindow& pictureWindow) {
  const std::uint16_t rows = picture::PictureRows();
  // Rows past the window are clipped by WriteText; past row 253 the window
  // row would wrap in 8 bits and land on the frame, so those stop here.
  for (std::uint16_t i = 1; i <= rows && i + 2 <= 255; ++i) {
    pictureWindow.WriteText(3, static_cast<std::uint8_t>(i + 2), picture::PictureRowText(i));
  }
}

void PictureTestMain() {
  platform::Machine& machine = CurrentMachine();
  DriverState state;
  state.PictureFileName = machine.dos.ParamStr(1);
  if (state.PictureFileName.empty()) state.PictureFileName = kDefaultPicture.View();

  machine.console.Write(kShowingPicture);
  machine.console.WriteLn(ShownName(state.PictureFileName));

  picture::LoadBuiltinFont();
  picture::EnterPictureMode();
  frame::AppFrameState& appFrame = frame::AppFrame();
  appFrame.FrameTitle = kTitle;
  appFrame.FrameFooter = kFooter;
  appFrame.FrameFillText = kFillText;
  frame::FrameStartup();

  state.PictureWindow = window::MakeWindow(5, 5, 75, 22, 1, 7);
  window::TextWindow& pictureWindow = *state.PictureWindow;
  pictureWindow.DrawFrame(1, 1, 70, 17, window::kBuffer, window::kFrameDouble);
  pictureWindow.SetShadow(0, 1);
  pictureWindow.ShowWindow();
  pictureWindow.SetTextColor(15);

  if (LoadPicture(state.PictureFileName)) {
    ShowPictureRows(pictureWindow);
    input::WaitAnyKey();
  } else {
    frame::Alert(kNoPictureFile);
  }
  window::CloseWindow(state.PictureWindow);
  picture::LeavePictureMode();
}

}  // namespace

int RunPictureTest(platform::Machine& machine) {
  return platform::RunProgram(machine, [] {
    StartupUnits();
    PictureTestMain();
  });
}

}  // namespace driver
