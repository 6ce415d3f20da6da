#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::kCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case FileMode::kOpenRead:
      return O_RDONLY;
    case FileMode::kOpenWrite:
      return O_WRONLY;
    case FileMode::kOpen:
      break;
  }
  return O_RDWR;
}

}  // namespace

FileStream::FileStream(const std::string& name, FileMode mode) {
  // Opened without waiting, so a FIFO with nobody at its other end fails its
  // first read or write instead of holding the program; then blocking again.
  fd_ = ::open(name.c_str(), OpenFlags(mode) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  const int flags = fd_ < 0 ? -1 : ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    Error(stream_status::kInitError, error);
  }
}

FileStream::~FileStream() {
  if (fd_ >= 0) ::close(fd_);
}

void FileStream::Read(void* buffer, std::uint16_t n) {
  if (RefuseRead(buffer, n)) return;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd_, bytes + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      std::memset(bytes + done, 0, n - done);
      if (got < 0) {
        Error(stream_status::kAccessError, errno);
      } else {
        Error(stream_status::kReadError, 0);
      }
      return;
    }
    done += static_cast<std::size_t>(got);
  }
}

void FileStream::Write(const void* buffer, std::uint16_t n) {
  if (Failed()) return;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t put = ::write(fd_, bytes + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Error(stream_status::kWriteError, put < 0 ? errno : 0);
      return;
    }
    done += static_cast<std::size_t>(put);
  }
}

std::int64_t FileStream::GetPos() {
  if (Failed()) return 0;
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) Error(stream_status::kAccessError, errno);
  return position < 0 ? 0 : position;
}

std::int64_t FileStream::GetSize() {
  if (Failed()) return 0;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    Error(stream_status::kAccessError, errno);
    return 0;
  }
  return info.st_size;
}

void FileStream::Seek(std::int64_t position) {
  const std::int64_t size = GetSize();
  if (Failed()) return;
  if (position < 0 || position > size) {
    Error(stream_status::kAccessError, 0);
    return;
  }
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    Error(stream_status::kAccessError, errno);
  }
}

}  // namespace platform
