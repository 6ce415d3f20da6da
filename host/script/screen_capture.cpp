#include "host/script/screen_capture.h"

#include "files/output_file.h"
#include "platform/cp866.h"

namespace host {

void WriteScreenDump(const platform::Machine& machine, const std::string& path) {
  const auto screen = machine.video.Screen();
  files::WriteWholeFile(path, {reinterpret_cast<const char*>(screen.data()), screen.size()});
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
  files::WriteWholeFile(path, text);
}

}  // namespace host
