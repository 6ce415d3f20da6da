#include "driver/start_screen.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "files/input_file.h"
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

// The image, read whole: one byte more than a screen says it is too long.
std::string ReadScreenFile(const std::string& path,
                           const std::function<void(const std::string&)>& report) {
  const std::string name = files::PrintableName(path);
  const int fd = files::OpenInput(path, [&] {
    if (report) report("waiting for a program to write the screen image to the FIFO " + name);
  });
  if (fd < 0) {
    throw std::runtime_error("cannot read screen image " + name + ": " + std::strerror(errno));
  }
  // A read that fails leaves the image short, which is refused as such.
  std::string bytes;
  static_cast<void>(
      files::ReadUpTo(fd, platform::kScreenColumns * platform::kScreenRows * 2 + 1, bytes));
  ::close(fd);
  return bytes;
}

}  // namespace

void LoadStartScreen(platform::Machine& machine, const std::string& path,
                     const std::function<void(const std::string&)>& report) {
  const std::string bytes = ReadScreenFile(path, report);
  std::array<std::uint8_t, 4000> image{};
  if (bytes.size() != image.size()) {
    throw std::runtime_error("screen image " + files::PrintableName(path) + " is not 4000 bytes");
  }
  std::memcpy(image.data(), bytes.data(), image.size());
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
