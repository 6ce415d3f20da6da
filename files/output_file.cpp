#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "files/printable_name.h"

namespace files {

namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows in one name

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a file cannot be made in the folder of target, from the errno of the
// attempt: a missing folder is the commonest mistake, and strerror's words
// do not say which folder.
std::string FolderFault(const std::string& target, int error) {
  const std::string folder = FolderOf(target);
  // Some file systems (/proc) answer ENOENT for a file they do not make.
  struct stat info {};
  if (error == ENOENT && ::stat(folder.c_str(), &info) != 0) {
    return "its folder " + PrintableName(folder) + " does not exist";
  }
  if (error == ENOTDIR) return PrintableName(folder) + " is not a folder";
  return std::string("cannot create a file in its folder: ") + std::strerror(error);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kernel's rule for links in shared folders (fs.protected_symlinks): in
// a folder anyone may write to that keeps its files to their owners (/tmp),
// a link is followed only by its owner, or when the folder's owner made it.
// Another user's link there could otherwise send this user's output, root's
// too, over any file.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// The file a name leads to, links followed one at a time, so that a link to
// a file not made yet leads to where it will be made. Empty, with errno set,
// when a link cannot be read or they go round in a loop; empty too, with
// `refused` naming it, when a link may not be followed.
std::string FollowLinks(const std::string& path, std::string& refused) {
  std::string current = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (!MayFollow(current, info)) {
      refused = current;
      return {};
    }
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

// A hidden name beside the target, short enough for the folder whatever the
// target's length, that `make` makes (returning true); tried afresh while the
// name is taken. Empty, with errno set, when none can be made.
template <typename Make>
std::string MakeHiddenBeside(const std::string& target, Make make) {
  // Seeded once a thread: a system random source costs more to open than the
  // file it names.
  thread_local std::minstd_rand random(std::random_device{}());
  const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem + std::to_string(random() % 1000000);
    if (make(name)) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

// A FIFO opens for writing only once a program reads it: looked for during
// a second, then said by `waiting` and waited for. Writes block as on any
// pipe. -1, with errno set, when it cannot be opened.
int OpenFifo(const std::string& path, const std::function<void()>& waiting) {
  constexpr int kLooks = 20;
  constexpr useconds_t kLookApart = 50'000;
  for (int look = 0; look < kLooks; ++look) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO) return -1;  // ENXIO: nobody reads it yet
    ::usleep(kLookApart);
  }
  if (waiting) waiting();
  return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

OutputFile::OutputFile(std::string path, const std::function<void()>& waiting)
    : path_(std::move(path)) {
  if (path_.empty()) throw WriteError("a file with an empty name cannot be written");
  if (path_ == "-") {
    fd_ = STDOUT_FILENO;
    standardOutput_ = true;
  } else {
    std::string refused;
    target_ = FollowLinks(path_, refused);
    if (!refused.empty()) {
      Fail("will not follow the link " + PrintableName(refused) +
           ": it is another user's, in a folder shared by all (as the system refuses)");
    }
    if (target_.empty()) Fail(std::string("cannot follow the link: ") + std::strerror(errno));
    struct stat info {};
    if (::stat(target_.c_str(), &info) != 0) {
      if (errno == ENOTDIR) Fail(FolderFault(target_, errno));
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
    fd_ = S_ISFIFO(info.st_mode) ? OpenFifo(target_, waiting)
                                 : ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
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
  // replacement takes the old file's permission bits (setgid too) and, where
  // this user may give them, its owner, group and access list.
  // Unnamed where the file system allows, so that nothing is left behind,
  // whatever ends the process; it gets its name when complete.
  replacement_ = true;
  fd_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd_ < 0) OpenNamedTemporary(target);
  if (existing != nullptr) {
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, existing->st_uid, existing->st_gid);
    }
    if (::fchmod(fd_, existing->st_mode & (S_ISGID | 0777)) != 0) {
      Fail(std::string("cannot keep its permissions: ") + std::strerror(errno));
    }
    CopyAccessList(target);
  }
  canRewrite_ = true;
}

void OutputFile::OpenNamedTemporary(const std::string& target) {
  temporary_ = MakeHiddenBeside(target, [this](const std::string& name) {
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    return fd_ >= 0;
  });
  if (temporary_.empty()) {
    Fail(FolderFault(target, errno));
  }
}

void OutputFile::CopyAccessList(const std::string& from) {
#ifdef __EMSCRIPTEN__
  // The page's files are in memory, with no access lists.
  (void)from;
#else
  constexpr const char* kAccessList = "system.posix_acl_access";
  std::string list(4096, '\0');
  const ssize_t size = ::getxattr(from.c_str(), kAccessList, list.data(), list.size());
  if (size <= 0) return;  // none, or a file system without them
  if (::fsetxattr(fd_, kAccessList, list.data(), static_cast<std::size_t>(size), 0) != 0) {
    Fail(std::string("cannot keep its access list: ") + std::strerror(errno));
  }
#endif
}

OutputFile::~OutputFile() {
  if (fd_ >= 0 && !standardOutput_) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Fail(const std::string& what) const {
  throw WriteError(PrintableName(path_) + ": " + what);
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
  if (replacement_ && ::fsync(fd_) != 0) {
    Fail(std::string("cannot write: ") + std::strerror(errno));
  }
  if (replacement_ && temporary_.empty()) NameUnnamedFile();
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(std::string("cannot write: ") + std::strerror(errno));
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(std::string("cannot replace: ") + std::strerror(errno));
  }
  temporary_.clear();
  // The rename itself on the disk too, so a crash cannot undo it.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// The unnamed file gets a hidden name beside the target, only for the moment
// before the rename puts it in place.
void OutputFile::NameUnnamedFile() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  temporary_ = MakeHiddenBeside(target_, [&self](const std::string& name) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
  if (temporary_.empty()) Fail(std::string("cannot replace: ") + std::strerror(errno));
}

void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const std::function<void()>& waiting) {
  OutputFile file(path, waiting);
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
