// put-convert's ways in for an image: a file by name, a FIFO by name and
// standard input (a pipe), each of any bytes. Every way gives the image that
// the bytes decode to in memory, or an error line; none hangs or keeps a
// descriptor.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <thread>

#include "convert/image_loading.h"
#include "fuzz_support.h"

namespace {

using put_convert::LoadedImage;

// A writer on its own thread, as a shell's other process would be: the pipe
// holds less than an image may be.
void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put <= 0) break;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  ::close(fd);
}

void CheckSame(const LoadedImage& loaded, const LoadedImage& expected) {
  fuzz::Check(loaded.image.has_value() == expected.image.has_value());
  fuzz::Check(loaded.image.has_value() == loaded.error.empty());
  if (!loaded.image) return;
  fuzz::Check(loaded.width == expected.width && loaded.height == expected.height);
  fuzz::Check(loaded.image->linear == expected.image->linear);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::EnterOwnFolder();
  const std::span<const std::uint8_t> bytes{data, size};
  const LoadedImage expected = put_convert::DecodeImage(bytes, "fuzz", 0.0f);

  fuzz::WriteFile("image.bin", bytes);
  CheckSame(put_convert::LoadImage("image.bin", 0.0f), expected);

  ::unlink("image.fifo");
  fuzz::Check(::mkfifo("image.fifo", 0600) == 0);
  std::thread fifoWriter([bytes] {
    const int fd = ::open("image.fifo", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) WriteAll(fd, bytes);
  });
  CheckSame(put_convert::LoadImage("image.fifo", 0.0f), expected);
  fifoWriter.join();

  int ends[2];
  fuzz::Check(::pipe2(ends, O_CLOEXEC) == 0);
  const int savedInput = ::dup(STDIN_FILENO);
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  std::thread pipeWriter([fd = ends[1], bytes] { WriteAll(fd, bytes); });
  CheckSame(put_convert::LoadImage("-", 0.0f), expected);
  pipeWriter.join();
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);
  return 0;
}
