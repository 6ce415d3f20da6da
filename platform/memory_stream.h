#pragma once
// A stream over a buffer in memory that grows as it is written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/object_stream.h"

namespace platform {

class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  // A stream holding these bytes, positioned at the first.
  explicit MemoryStream(std::span<const std::uint8_t> bytes);

  // Reading past the end is a read error; the bytes missing are zero.
  void Read(void* buffer, std::uint16_t n) override;
  // Overwrites from the position on, growing the buffer as needed.
  void Write(const void* buffer, std::uint16_t n) override;

  std::size_t GetPos() const { return position_; }
  std::size_t GetSize() const { return bytes_.size(); }
  // A position past the end is an access error and leaves the position alone.
  void Seek(std::size_t position);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace platform
