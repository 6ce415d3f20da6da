#pragma once
// Virtual time of the emulated PC, in microseconds since power-on.

#include <cstdint>

namespace platform {

class Clock {
 public:
  std::uint64_t Microseconds() const { return microseconds_; }
  std::uint64_t Milliseconds() const { return microseconds_ / 1000; }
  void Advance(std::uint64_t microseconds) { microseconds_ += microseconds; }
  void AdvanceTo(std::uint64_t microseconds) {
    if (microseconds > microseconds_) microseconds_ = microseconds;
  }

 private:
  std::uint64_t microseconds_ = 0;
};

}  // namespace platform
