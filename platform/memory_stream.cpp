#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace platform {

MemoryStream::MemoryStream(std::span<const std::uint8_t> bytes)
    : bytes_(bytes.begin(), bytes.end()) {}

void MemoryStream::Read(void* buffer, std::uint16_t n) {
  if (RefuseRead(buffer, n)) return;
  const std::size_t available = std::min<std::size_t>(n, bytes_.size() - position_);
  if (available != 0) std::memcpy(buffer, bytes_.data() + position_, available);
  position_ += available;
  if (available < n) {
    std::memset(static_cast<std::uint8_t*>(buffer) + available, 0, n - available);
    Error(stream_status::kReadError, 0);
  }
}

void MemoryStream::Write(const void* buffer, std::uint16_t n) {
  if (Failed() || n == 0) return;
  const std::size_t end = position_ + n;
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, n);
  position_ = end;
}

void MemoryStream::Seek(std::size_t position) {
  if (Failed()) return;
  if (position > bytes_.size()) {
    Error(stream_status::kAccessError, 0);
    return;
  }
  position_ = position;
}

}  // namespace platform
