#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

namespace files {

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one name

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name leads to, links followed one at a time, so that a link to
// a file not made yet leads to where it will be made. Empty, with errno set,
// when a link cannot be read or they go round in a loop.
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length < 0) return {};
    link.resize(static_cast<std::size_t>(length));
    if (link.empty()) {
      errno = ENOENT;
      return {};
    }
    current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
  }
  errno = ELOOP;
  return {};
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw WriteError("a file with an empty name cannot be written");
  if (path_ == "-") {
    fd_ = STDOUT_FILENO;
    standardOutput_ = true;
  } else {
    target_ = FollowLinks(path_);
    if (target_.empty()) Fail(std::string("cannot follow the link: ") + std::strerror(errno));
    struct stat info {};
    if (::stat(target_.c_str(), &info) != 0) {
      if (errno != ENOENT) Fail(std::string("cannot write: ") + std::strerror(errno));
      OpenReplacement(target_, nullptr);
      return;
    }
    if (S_ISDIR(info.st_mode)) Fail("is a directory");
    if (S_ISREG(info.st_mode)) {
      // Replacing needs only the folder's permission; the file's own says
      // whether this user may change it.
      if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        Fail(std::string("cannot write: ") + std::strerror(errno));
      }
      OpenReplacement(target_, &info);
      return;
    }
    // O_NONBLOCK is left out: a FIFO waits for its reader, as a shell's redirection does.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) Fail(std::string("cannot open: ") + std::strerror(errno));
  }
  // Written directly: a regular file behind standard output can still take a
  // header's sizes at the end, unless every write goes to its end.
  struct stat info {};
  const int flags = ::fcntl(fd_, F_GETFL);
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 && (flags & O_APPEND) == 0 &&
      start >= 0) {
    canRewrite_ = true;
    start_ = static_cast<std::uint64_t>(start);
  }
}

void OutputFile::OpenReplacement(const std::string& target, const struct stat* existing) {
  // Made with the mode a new file gets, the process's umask applied; a
  // replacement takes the old file's permission bits and, where this user
  // may give them, its owner and group.
  std::random_device random;
  // Hidden, and short enough for the folder whatever the name's length.
  const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = stem + std::to_string(random() % 1000000);
    fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temporary_.clear();
    Fail(std::string("cannot create a temporary file in its folder: ") + std::strerror(error));
  }
  if (existing != nullptr) {
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, existing->st_uid, existing->st_gid);
    }
    if (::fchmod(fd_, existing->st_mode & 0777) != 0) {
      Fail(std::string("cannot keep its permissions: ") + std::strerror(errno));
    }
  }
  canRewrite_ = true;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0 && !standardOutput_) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Fail(const std::string& what) const {
  throw WriteError(path_ + ": " + what);
}

void OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      Fail(std::string("cannot write: ") + std::strerror(written < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::Rewrite(std::uint64_t offset, std::string_view bytes) {
  if (!canRewrite_) Fail("cannot go back in it to finish it");
  auto at = static_cast<off_t>(start_ + offset);
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      Fail(std::string("cannot write: ") + std::strerror(written < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
}

void OutputFile::Commit() {
  if (standardOutput_) return;
  if (!temporary_.empty() && ::fsync(fd_) != 0) {
    Fail(std::string("cannot write: ") + std::strerror(errno));
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(std::string("cannot write: ") + std::strerror(errno));
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(std::string("cannot replace: ") + std::strerror(errno));
  }
  temporary_.clear();
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.Write(bytes);
  file.Commit();
}

bool SameFile(const std::string& input, const std::string& output) {
  struct stat in {
  }, out{};
  const bool inThere =
      input == "-" ? ::fstat(STDIN_FILENO, &in) == 0 : ::stat(input.c_str(), &in) == 0;
  const bool outThere =
      output == "-" ? ::fstat(STDOUT_FILENO, &out) == 0 : ::stat(output.c_str(), &out) == 0;
  // Only a regular file is replaced; writing to a device or a FIFO destroys nothing.
  return inThere && outThere && S_ISREG(out.st_mode) && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

}  // namespace files
