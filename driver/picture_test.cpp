#include "driver/picture_test.h"

#include "frame/alert_box.h"
#include "picture/picture_font.h"
#include "platform/byte_file.h"
#include "platform/cp866.h"
#include "platform/fixed_text.h"

namespace driver {

namespace {

using platform::CurrentMachine;

constexpr platform::Cp866Literal kDefaultPicture{"TEST_FT.PUT"};
constexpr platform::Cp866Literal kShowingPicture{"Вывод картинки в текстовом режиме "};
constexpr platform::Cp866Literal kNoPictureFile{"Нет файла картинки"};

struct DriverState {
  platform::Text79 PictureFileName;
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

void PictureTestMain() {
  platform::Machine& machine = CurrentMachine();
  DriverState state;
  state.PictureFileName = machine.dos.ParamStr(1);
  if (state.PictureFileName.Empty()) state.PictureFileName = kDefaultPicture;

  machine.console.Write(kShowingPicture);
  machine.console.WriteLn(state.PictureFileName);

  if (!LoadPicture(state.PictureFileName)) frame::Alert(kNoPictureFile);
}

}  // namespace

int RunPictureTest(platform::Machine& machine) {
  return platform::RunProgram(machine, [] {
    StartupUnits();
    PictureTestMain();
  });
}

}  // namespace driver
