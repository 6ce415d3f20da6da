#include "convert/picture_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace put_convert {

namespace {

void PutWord(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::string SystemError(const std::string& path, const std::string& what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

mode_t OrdinaryFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const Bitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  PutWord(bytes, bitmap.width);
  PutWord(bytes, bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x0 = 0; x0 < bitmap.width; x0 += 8) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8 && x0 + bit < bitmap.width; ++bit) {
        if (bitmap.At(x0 + bit, y)) byte = static_cast<std::uint8_t>(byte | (0x80u >> bit));
      }
      bytes.push_back(byte);
    }
  }
  return bytes;
}

std::string WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return SystemError(path, "cannot create a temporary file in its folder");
  // mkstemp makes the file private; a picture is an ordinary file.
  ::fchmod(fd, OrdinaryFileMode());
  std::string error;
  if (!WriteAll(fd, bytes)) error = SystemError(path, "cannot write");
  if (::close(fd) != 0 && error.empty()) error = SystemError(path, "cannot write");
  if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError(path, "cannot replace");
  }
  if (!error.empty()) std::remove(temporary.c_str());
  return error;
}

}  // namespace put_convert
