#include "convert/decode_deadline.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

void Spin(std::chrono::milliseconds length) {
  volatile unsigned sink = 0;
  const auto until = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < until) sink = sink + 1;
}

TEST(DecodeDeadlineDeathTest, ADecodePastItsTimeEndsTheRunWithItsLine) {
  EXPECT_EXIT(
      {
        const put_convert::DecodeDeadline deadline(0.05, "slow.jpg: refused");
        Spin(std::chrono::seconds(5));
      },
      ::testing::ExitedWithCode(1), "^put-convert: slow.jpg: refused\n$");
}

TEST(DecodeDeadlineTest, ADecodeWithinItsTimeGoesOn) {
  {
    const put_convert::DecodeDeadline deadline(0.5, "never said");
    Spin(std::chrono::milliseconds(20));
  }
  // Gone with the guard: the time used after it counts for nothing.
  Spin(std::chrono::milliseconds(600));
  SUCCEED();
}

}  // namespace
