#include "driver/picture_test.h"

#include "frame/alert_box.h"
#include "picture/picture_font.h"
#include "platform/byte_file.h"
#include "platform/cp866.h"
#include "platform/fixed_text.h"
#include "window/text_window.h"

namespace driver {

namespace {

using platform::CurrentMachine;

constexpr platform::Cp866Literal kDefaultPicture{"TEST_FT.PUT"};
constexpr platform::Cp866Literal kShowingPicture{"Вывод картинки в текстовом режиме "};
constexpr platform::Cp866Literal kNoPictureFile{"Нет файла картинки"};

struct DriverState {
  platform::Text79 PictureFileName;
  window::WindowPtr PictureWindow;
};

void StartupUnits() {
  picture::InitPictureFont();
}

// Reads the picture file and cuts it into glyphs; false when there is no
// picture file to show.
bool LoadPicture(const platform::Text79& name) {
  platform::Machine& machine = CurrentMachine();
  platform::ByteFile file;
  file.Assign(std::string(name.View()));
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
  return true;
}

// The rows go straight to the screen in the window's bright white, which
// draws them from the picture's font block.
void ShowPictureRows(window::TextWindow& pictureWindow) {
  const std::uint16_t rows = picture::PictureRows();
  for (std::uint16_t i = 1; i <= rows; ++i) {
    pictureWindow.WriteText(3, static_cast<std::uint8_t>(i + 2), picture::PictureRowText(i));
  }
}

void PictureTestMain() {
  platform::Machine& machine = CurrentMachine();
  DriverState state;
  state.PictureFileName = machine.dos.ParamStr(1);
  if (state.PictureFileName.Empty()) state.PictureFileName = kDefaultPicture;

  machine.console.Write(kShowingPicture);
  machine.console.WriteLn(state.PictureFileName);

  state.PictureWindow = window::MakeWindow(5, 5, 75, 22, 1, 7);
  window::TextWindow& pictureWindow = *state.PictureWindow;
  pictureWindow.DrawFrame(1, 1, 70, 17, window::kBuffer, window::kFrameDouble);
  pictureWindow.SetShadow(0, 1);
  pictureWindow.ShowWindow();
  pictureWindow.SetTextColor(15);

  if (LoadPicture(state.PictureFileName)) {
    ShowPictureRows(pictureWindow);
    machine.console.ReadKey();
  } else {
    frame::Alert(kNoPictureFile);
  }
  window::CloseWindow(state.PictureWindow);
}

}  // namespace

int RunPictureTest(platform::Machine& machine) {
  return platform::RunProgram(machine, [] {
    StartupUnits();
    PictureTestMain();
  });
}

}  // namespace driver
