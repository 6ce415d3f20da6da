#pragma once
// A stream over a file of the host system.

#include <cstdint>
#include <string>

#include "platform/object_stream.h"

namespace platform {

enum class FileMode : std::uint8_t {
  kCreate,     // a new or emptied file, read and write
  kOpenRead,   // an existing file, read only
  kOpenWrite,  // an existing file, write only
  kOpen,       // an existing file, read and write
};

class FileStream : public Stream {
 public:
  // A file that cannot be opened leaves the stream with an init error and
  // the system's error number as its info.
  FileStream(const std::string& name, FileMode mode);
  ~FileStream() override;

  // Reading past the end is a read error; the bytes missing are zero.
  void Read(void* buffer, std::uint16_t n) override;
  void Write(const void* buffer, std::uint16_t n) override;

  std::int64_t GetPos();
  std::int64_t GetSize();
  // A position past the end is an access error and leaves the position alone.
  void Seek(std::int64_t position);

 private:
  int fd_ = -1;
};

}  // namespace platform
