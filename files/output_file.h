#pragma once
// Writing a file the user names, without ever losing the one that was there.
// A regular file, or a new one, is written to a temporary file in its folder
// (unnamed where the file system allows, so nothing is left behind whatever
// ends the process) and renamed into place only once it is complete and
// flushed to disk; a failure leaves the old file as it was. A symbolic link
// is followed to the file it names, so the link stays, except another user's
// link in a folder shared by all, which the kernel would not follow either.
// A FIFO or a device is written directly, and so is standard output, "-".

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

struct stat;

namespace files {

// One line that names the file and says what went wrong.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  // Throws WriteError when the file cannot be written at all. A FIFO opens
  // once a program reads it, as a shell's redirection does; `waiting` runs
  // first if none has come within a second, to say what the run waits for.
  explicit OutputFile(std::string path, const std::function<void()>& waiting = {});
  // Without Commit the temporary file goes and the old file stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends; throws WriteError.
  void Write(std::string_view bytes);
  // Whether bytes already written can be written over, as a header whose
  // sizes are known only at the end: not in a pipe or on a terminal.
  bool CanRewrite() const { return canRewrite_; }
  // Writes over bytes at this offset from the start; throws WriteError.
  void Rewrite(std::uint64_t offset, std::string_view bytes);
  // Flushes, and puts a replacement in place; throws WriteError.
  void Commit();

  const std::string& Path() const { return path_; }

 private:
  [[noreturn]] void Fail(const std::string& what) const;
  // existing: the file being replaced, or nullptr for a new one.
  void OpenReplacement(const std::string& target, const struct stat* existing);
  void OpenNamedTemporary(const std::string& target);
  void CopyAccessList(const std::string& from);
  void NameUnnamedFile();

  std::string path_;          // as the user named it
  std::string target_;        // with links followed
  std::string temporary_;     // the replacement's name while it has one
  bool replacement_ = false;  // written to a replacement, not directly
  int fd_ = -1;
  bool standardOutput_ = false;
  bool canRewrite_ = false;
  std::uint64_t start_ = 0;  // where the output began in a file written directly
};

// The whole file at once; throws WriteError. `waiting` as for OutputFile.
void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const std::function<void()>& waiting = {});

// Whether reading `input` and writing `output` would touch the same file
// (device and inode, links followed); "-" is standard input and standard
// output respectively. False when either is not there yet.
bool SameFile(const std::string& input, const std::string& output);

}  // namespace files
