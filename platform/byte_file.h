#pragma once
// Files of 1-byte records with a result code in place of exceptions. An empty
// name stands for standard input (reading) or standard output (writing).

#include <cstdint>
#include <string>

namespace platform {

namespace io_result {
inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kFileNotOpen = 103;
}  // namespace io_result

class ByteFile {
 public:
  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile();

  void Assign(std::string name) { name_ = std::move(name); }
  // Opens an existing file for reading and writing. Only regular files open:
  // directories, pipes and devices are refused, and so is a file with no write
  // bit for anyone, which is what DOS's read-only attribute becomes here. A
  // file only the host keeps this user from writing still opens; writing to
  // it then fails with access denied.
  void Reset();
  // Creates the file, or empties an existing one; a read-only one (no write
  // bit for anyone) is refused, even for the superuser, as DOS refuses it.
  void Rewrite();
  // Reads up to count records; with no place for the count a short read is an error.
  std::uint16_t BlockRead(void* buffer, std::uint16_t count, std::uint16_t* recordsRead);
  // Writes at once, so a killed process keeps every record written before.
  void BlockWrite(const void* buffer, std::uint16_t count);
  std::int64_t FileSize();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // The result of the last operation; reading it clears it.
  int IOResult();

 private:
  void Fail(int code) {
    if (result_ == io_result::kOk) result_ = code;
  }
  std::string name_;
  int fd_ = -1;
  bool standardStream_ = false;
  bool hostReadOnly_ = false;  // opened for reading only: the host refused writing
  int result_ = io_result::kOk;
};

}  // namespace platform
