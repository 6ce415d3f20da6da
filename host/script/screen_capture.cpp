#include "host/script/screen_capture.h"

#include <fstream>
#include <stdexcept>

#include "platform/cp866.h"

namespace host {

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteScreenDump(const platform::Machine& machine, const std::string& path) {
  const auto screen = machine.video.Screen();
  WriteFile(path, {reinterpret_cast<const char*>(screen.data()), screen.size()});
}

std::string ScreenText(const platform::Machine& machine) {
  const auto screen = machine.video.Screen();
  std::string text;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      platform::AppendUtf8(text, platform::kCp866ToUnicode[screen[(row * 80 + column) * 2]]);
    }
    text += '\n';
  }
  return text;
}

void WriteScreenText(const platform::Machine& machine, const std::string& path) {
  const std::string text = ScreenText(machine);
  WriteFile(path, text);
}

}  // namespace host
