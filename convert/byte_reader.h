#pragma once
// The bytes of an image file, read where the decoder needs them, so that a
// large file is never read into memory whole.

#include <cstdint>
#include <span>

namespace put_convert {

// Random access to the bytes of an image, from a file or from memory.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to out.size() bytes from offset; returns how many there were.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

class MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A file through a descriptor the caller keeps open.
class FileReader final : public ByteReader {
 public:
  explicit FileReader(int fd);
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Reads forward from an offset through a small buffer.
class ForwardReader {
 public:
  ForwardReader(const ByteReader& file, std::uint64_t offset) : file_(file), offset_(offset) {}

  bool Next(std::uint8_t& byte) {
    if (at_ == end_) {
      end_ = file_.ReadAt(offset_, buffer_);
      offset_ += end_;
      at_ = 0;
      if (end_ == 0) return false;
    }
    byte = buffer_[at_++];
    return true;
  }
  // Where the next byte comes from.
  std::uint64_t Offset() const { return offset_ - (end_ - at_); }

 private:
  const ByteReader& file_;
  std::uint64_t offset_;
  std::uint8_t buffer_[4096] = {};
  std::size_t at_ = 0, end_ = 0;
};

}  // namespace put_convert
