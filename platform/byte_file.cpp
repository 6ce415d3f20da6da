#include "platform/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
int ResultFor(int error) {
  switch (error) {
    case ENOENT:
      return io_result::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return io_result::kPathNotFound;
    default:
      return io_result::kAccessDenied;
  }
}

// DOS's read-only attribute: nobody may write the file.
bool HasWriteBit(const struct stat& info) {
  return (info.st_mode & 0222) != 0;
}

}  // namespace

ByteFile::~ByteFile() {
  if (fd_ >= 0 && !standardStream_) ::close(fd_);
}

void ByteFile::Reset() {
  Close();
  result_ = io_result::kOk;
  if (name_.empty()) {
    fd_ = STDIN_FILENO;
    standardStream_ = true;
    return;
  }
  // Non-blocking, so a FIFO cannot hold the open up; refused below anyway.
  constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(name_.c_str(), O_RDWR | kFlags);
  bool readOnly = false;
  // Another user's file, or one on a read-only mount, is no read-only file
  // in DOS's sense: it opens, and only a write to it fails.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    fd = ::open(name_.c_str(), O_RDONLY | kFlags);
    readOnly = true;
  }
  if (fd < 0) {
    // A read-write open of a directory reports EISDIR; DOS calls that access denied.
    Fail(ResultFor(errno));
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !HasWriteBit(info)) {
    ::close(fd);
    Fail(io_result::kAccessDenied);
    return;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  hostReadOnly_ = readOnly;
}

void ByteFile::Rewrite() {
  Close();
  result_ = io_result::kOk;
  if (name_.empty()) {
    fd_ = STDOUT_FILENO;
    standardStream_ = true;
    return;
  }
  struct stat info {};
  if (::stat(name_.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || !HasWriteBit(info))) {
    Fail(io_result::kAccessDenied);
    return;
  }
  // A new file is made exclusively, so that a read-only file in its place is
  // never emptied: an existing one is opened without truncation and emptied
  // only once it has shown a write bit. A file that comes or goes in between
  // is tried again.
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(name_.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      fd_ = fd;
      return;
    }
    if (errno != EEXIST) break;
    fd = ::open(name_.c_str(), kFlags | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) break;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !HasWriteBit(info) ||
        ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      Fail(io_result::kAccessDenied);
      return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    return;
  }
  Fail(ResultFor(errno));
}

std::uint16_t ByteFile::BlockRead(void* buffer, std::uint16_t count, std::uint16_t* recordsRead) {
  if (recordsRead != nullptr) *recordsRead = 0;
  if (fd_ < 0) {
    Fail(io_result::kFileNotOpen);
    return 0;
  }
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(io_result::kReadError);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (recordsRead != nullptr) {
    *recordsRead = static_cast<std::uint16_t>(done);
  } else if (done < count) {
    Fail(io_result::kReadError);
  }
  return static_cast<std::uint16_t>(done);
}

void ByteFile::BlockWrite(const void* buffer, std::uint16_t count) {
  if (fd_ < 0) {
    Fail(io_result::kFileNotOpen);
    return;
  }
  if (hostReadOnly_) {
    Fail(io_result::kAccessDenied);
    return;
  }
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(io_result::kWriteError);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

std::int64_t ByteFile::FileSize() {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
    Fail(io_result::kFileNotOpen);
    return 0;
  }
  return S_ISREG(info.st_mode) ? info.st_size : 0;
}

void ByteFile::Close() {
  if (fd_ >= 0 && !standardStream_) ::close(fd_);
  fd_ = -1;
  standardStream_ = false;
  hostReadOnly_ = false;
}

int ByteFile::IOResult() {
  const int result = result_;
  result_ = io_result::kOk;
  return result;
}

}  // namespace platform
