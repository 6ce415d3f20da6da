#include "driver/start_screen.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "files/printable_name.h"

namespace driver {

namespace {
bool RowBlank(const platform::Machine& machine, int row) {
  for (int column = 0; column < platform::kScreenColumns; ++column) {
    const auto ch = static_cast<std::uint8_t>(machine.ReadTextCell(column, row));
    if (ch != ' ' && ch != 0 && ch != 0xFF) return false;
  }
  return true;
}
}  // namespace

void LoadStartScreen(platform::Machine& machine, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read screen image " + files::PrintableName(path));
  std::array<std::uint8_t, 4000> image{};
  in.read(reinterpret_cast<char*>(image.data()), image.size());
  if (in.gcount() != static_cast<std::streamsize>(image.size()) || in.peek() != EOF) {
    throw std::runtime_error("screen image " + files::PrintableName(path) + " is not 4000 bytes");
  }
  machine.video.SetScreen(image);

  platform::CurrentMachineScope scope(machine);
  int row = platform::kScreenRows - 1;
  while (row >= 0 && RowBlank(machine, row)) --row;
  if (row == platform::kScreenRows - 1) {
    // Like a shell's prompt at the bottom: the screen moves up to make room.
    machine.video.SetCursor(0, row);
    machine.console.WriteChar(10);
  } else {
    machine.video.SetCursor(0, row + 1);
  }
}

void StartOnBlankScreen(platform::Machine& machine) {
  machine.video.SetCursor(0, 1);
}

}  // namespace driver
