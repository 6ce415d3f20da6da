#include "driver/key_script_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "files/input_file.h"
#include "files/printable_name.h"

namespace driver {

namespace {

// Ten million steps of the longest kind; no run needs more, and a larger
// file (a device, a wrong name) is refused before it fills the memory.
constexpr std::size_t kMostScriptBytes = 256u << 20;

std::string ReadWhole(int fd, const std::string& shown) {
  std::string text;
  if (!files::ReadUpTo(fd, kMostScriptBytes + 1, text)) {
    throw std::runtime_error("cannot read the key script " + shown + ": " + std::strerror(errno));
  }
  if (text.size() > kMostScriptBytes) {
    throw std::runtime_error("the key script " + shown + " is larger than " +
                             std::to_string(kMostScriptBytes >> 20) + " MiB");
  }
  return text;
}

}  // namespace

std::string KeyScriptFromValue(const std::string& value) {
  if (!value.starts_with('@')) return value;
  if (value.starts_with("@@")) return value.substr(1);
  const std::string path = value.substr(1);
  if (path == "-") return ReadWhole(STDIN_FILENO, "on standard input");
  const std::string shown = files::PrintableName(path);
  const int fd = files::OpenInput(path, [&shown] {
    std::cerr << "picture-test: waiting for a program to write the key script to the FIFO " << shown
              << "\n";
  });
  if (fd < 0)
    throw std::runtime_error("cannot read the key script " + shown + ": " + std::strerror(errno));
  try {
    std::string text = ReadWhole(fd, shown);
    ::close(fd);
    return text;
  } catch (...) {
    ::close(fd);
    throw;
  }
}

}  // namespace driver
