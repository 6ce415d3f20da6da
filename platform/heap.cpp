#include "platform/heap.h"

#include <utility>

#include "platform/program_end.h"

namespace platform {

HeapBlock::HeapBlock(Heap* heap, std::size_t size)
    : heap_(heap), bytes_(std::make_unique<std::uint8_t[]>(size)), size_(size) {
  heap_->used_ += size;
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : heap_(std::exchange(other.heap_, nullptr)),
      bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)) {}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
  if (this != &other) {
    Release();
    heap_ = std::exchange(other.heap_, nullptr);
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

HeapBlock::~HeapBlock() {
  Release();
}

void HeapBlock::Release() {
  if (heap_ != nullptr) heap_->used_ -= size_;
  heap_ = nullptr;
  bytes_.reset();
  size_ = 0;
}

HeapBlock Heap::Allocate(std::size_t size) {
  if (size > limit_ - used_) RunError(kHeapOverflowError);
  return HeapBlock(this, size);
}

}  // namespace platform
