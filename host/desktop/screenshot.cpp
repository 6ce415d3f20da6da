/*
 * Turns a rendered frame into the shape the window shows, and finds a file name to save it under.
 * FrameAsShown stretches the frame's lines to the shown height by repeating each line and blending
 * neighbours. ScreenshotFolders lists the candidate folders in order. The list form of
 * ReserveScreenshotName tries each of them through the single-folder form, which claims a name by
 * creating the file.
 */
#include "host/desktop/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "host/desktop/layout.h"

namespace host {

namespace {

constexpr int kMostScreenshots = 100'000;

// Blends each of the four bytes on its own, rounded to the nearest; a weight of 0 gives a, and 1
// gives b.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double weightOfB) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double from = (a >> shift) & 0xFF;
    const double to = (b >> shift) & 0xFF;
    const auto channel = static_cast<std::uint32_t>(std::lround(from + (to - from) * weightOfB));
    mixed |= channel << shift;
  }
  return mixed;
}

std::filesystem::path Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::filesystem::path(value)
                                            : std::filesystem::path();
}

// XDG_PICTURES_DIR="$HOME/Pictures" as user-dirs.dirs writes it.
std::filesystem::path PicturesFolder(const std::filesystem::path& home) {
  // Falls back on home/.config when XDG_CONFIG_HOME is unset or empty; a file that cannot be read
  // gives no lines and so an empty path.
  std::filesystem::path config = Environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home / ".config";
  std::ifstream dirs(config / "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=";
  for (std::string line; std::getline(dirs, line);) {
    if (!line.starts_with(key)) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // "$HOME/" is six characters, so substr(6) leaves the part below home, for example "Pictures".
    if (value.starts_with("$HOME")) return home.empty() ? "" : home / value.substr(6);
    // Values neither under $HOME nor absolute are skipped, and later lines are still searched.
    if (value.starts_with("/")) return value;
  }
  return {};
}

}  // namespace

std::vector<std::uint32_t> FrameAsShown(std::span<const std::uint32_t> pixels, FrameSize frame,
                                        Aspect aspect) {
  const int height = ShownSize(frame, aspect, 1).height;
  // With square pixels there is nothing to stretch, so the frame is copied.
  if (height == frame.height) return {pixels.begin(), pixels.end()};
  const int repeat = LineRepeat(frame.height, height);
  const int repeated = frame.height * repeat;
  const auto width = static_cast<std::size_t>(frame.width);
  std::vector<std::uint32_t> shown(width * height);
  for (int y = 0; y < height; ++y) {
    // The centre of the line shown, among the repeated lines.
    const double at = std::max(0.0, (y + 0.5) * repeated / height - 0.5);
    const int first = std::min(static_cast<int>(at), repeated - 1);
    const int second = std::min(first + 1, repeated - 1);
    const double weight = at - first;
    const std::uint32_t* a = pixels.data() + width * (first / repeat);
    const std::uint32_t* b = pixels.data() + width * (second / repeat);
    std::uint32_t* out = shown.data() + width * y;
    // Blends only where the two neighbours come from different source lines.
    for (std::size_t x = 0; x < width; ++x) out[x] = a == b ? a[x] : Mix(a[x], b[x], weight);
  }
  return shown;
}

std::filesystem::path ReserveScreenshotName(const std::filesystem::path& folder) {
  for (int number = 1; number < kMostScreenshots; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "picture-test-%03d.png", number);
    std::filesystem::path path = folder / name;
    // O_EXCL makes creation fail with EEXIST when the name is taken, so two screenshots never
    // claim the same file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Any other error, such as no permission to write, gives up on this folder at once.
    if (errno != EEXIST) {
      throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    }
  }
  throw std::runtime_error("no free screenshot name in " + folder.string());
}

std::vector<std::filesystem::path> ScreenshotFolders(const std::filesystem::path& current) {
  // The current folder is always tried first; the pictures folder is added only when it exists as
  // a directory.
  std::vector<std::filesystem::path> folders = {current};
  const std::filesystem::path home = Environment("HOME");
  const std::filesystem::path pictures = PicturesFolder(home);
  std::error_code error;
  if (!pictures.empty() && std::filesystem::is_directory(pictures, error)) {
    folders.push_back(pictures);
  }
  if (!home.empty()) folders.push_back(home);
  return folders;
}

std::filesystem::path ReserveScreenshotName(const std::vector<std::filesystem::path>& folders) {
  std::string firstFailure = "nowhere to write";
  for (std::size_t i = 0; i < folders.size(); ++i) {
    try {
      return ReserveScreenshotName(folders[i]);
    } catch (const std::runtime_error& error) {
      // Only the first folder's reason is kept; an empty list throws the default message.
      if (i == 0) firstFailure = error.what();
    }
  }
  throw std::runtime_error(firstFailure);
}

}  // namespace host
