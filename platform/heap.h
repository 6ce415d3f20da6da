#pragma once
// Heap blocks with the DOS program's heap limit; running out is run-time error
// 203. A block gives its bytes back when it goes out of scope.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class Heap;

class HeapBlock {
 public:
  HeapBlock() = default;
  HeapBlock(HeapBlock&& other) noexcept;
  HeapBlock& operator=(HeapBlock&& other) noexcept;
  ~HeapBlock();

  std::uint8_t* Data() { return bytes_.get(); }
  const std::uint8_t* Data() const { return bytes_.get(); }
  std::size_t Size() const { return size_; }
  std::span<std::uint8_t> Bytes() { return {Data(), size_}; }
  std::span<const std::uint8_t> Bytes() const { return {Data(), size_}; }
  void Release();

 private:
  friend class Heap;
  HeapBlock(Heap* heap, std::size_t size);

  Heap* heap_ = nullptr;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

class Heap {
 public:
  static constexpr std::size_t kDefaultLimit = 650'000;
  static constexpr int kHeapOverflowError = 203;

  explicit Heap(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  // Zero-filled; over the limit the program stops with run-time error 203.
  HeapBlock Allocate(std::size_t size);
  std::size_t Used() const { return used_; }
  std::size_t Limit() const { return limit_; }

 private:
  friend class HeapBlock;
  std::size_t limit_;
  std::size_t used_ = 0;
};

}  // namespace platform
