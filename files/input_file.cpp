#include "files/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace files {

namespace {

constexpr int kPatienceMilliseconds = 1000;

// Until a writer comes, a FIFO opened without blocking polls as nothing at
// all (no data, no hang-up), so poll waits for exactly that writer.
bool WaitForWriter(int fd, const std::function<void()>& waiting) {
  pollfd fifo{fd, POLLIN, 0};
  int timeout = kPatienceMilliseconds;
  for (;;) {
    const int ready = ::poll(&fifo, 1, timeout);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0 && timeout >= 0) {
      if (waiting) waiting();
      timeout = -1;
    }
  }
}

}  // namespace

int OpenInput(const std::string& path, const std::function<void()>& waiting) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  const bool ready =
      ::fstat(fd, &info) == 0 && (!S_ISFIFO(info.st_mode) || WaitForWriter(fd, waiting));
  const int flags = ready ? ::fcntl(fd, F_GETFL) : -1;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool ReadUpTo(int fd, std::size_t most, std::string& bytes) {
  char buffer[65536];
  for (std::size_t left = most; left > 0;) {
    const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, left));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
    left -= static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace files
