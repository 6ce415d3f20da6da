#include "host/script/screen_capture.h"

#include "platform/cp866.h"

namespace host {

std::string ScreenDump(const platform::Machine& machine) {
  const auto screen = machine.video.Screen();
  return {reinterpret_cast<const char*>(screen.data()), screen.size()};
}

std::string ScreenText(const platform::Machine& machine) {
  const auto screen = machine.video.Screen();
  std::string text;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      platform::AppendUtf8(
          text, platform::kCp866ToUnicode[screen[(row * platform::kScreenColumns + column) * 2]]);
    }
    text += '\n';
  }
  return text;
}

std::string KeptScreenLines(const platform::Machine& machine) {
  const std::string text = ScreenText(machine);
  std::string kept;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!line.empty()) {
      kept += line;
      kept += '\n';
    }
    start = end + 1;
  }
  return kept;
}

}  // namespace host
