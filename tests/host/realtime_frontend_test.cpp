#include "host/realtime_frontend.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "support/machine_fixture.h"

namespace {

using std::chrono::milliseconds;

// Records how long the frontend let itself wait for input, never waiting.
class WatchedFrontend : public host::RealTimeFrontend {
 public:
  WatchedFrontend() : RealTimeFrontend(std::nullopt) {}
  std::vector<milliseconds> pumps;
  int waits = 0;

 protected:
  void PumpEvents(platform::Machine& /*machine*/, milliseconds timeout) override {
    pumps.push_back(timeout);
  }
  void Present(platform::Machine& /*machine*/) override {}
  void WaitForInput(platform::Machine& machine) override {
    ++waits;
    RealTimeFrontend::WaitForInput(machine);
  }
};

class RealTimeFrontendTest : public MachineTest {
 protected:
  void SetUp() override { machine.SetFrontend(&frontend); }
  void TearDown() override { machine.SetFrontend(nullptr); }
  WatchedFrontend frontend;
};

TEST_F(RealTimeFrontendTest, AStatusCheckTakesWhatCameWithoutWaiting) {
  // A key has just been read; the check for more (a discard) must not sleep.
  machine.keyboard.Push({0x39, ' '});
  EXPECT_EQ(machine.console.ReadKey(), ' ');
  EXPECT_FALSE(machine.console.KeyPressed());
  EXPECT_EQ(frontend.waits, 0);
  EXPECT_EQ(frontend.pumps, std::vector<milliseconds>{milliseconds(0)});
}

TEST_F(RealTimeFrontendTest, AProgramThatOnlyChecksWaitsForInput) {
  EXPECT_FALSE(machine.console.KeyPressed());
  EXPECT_FALSE(machine.console.KeyPressed());
  EXPECT_FALSE(machine.console.KeyPressed());
  EXPECT_EQ(frontend.waits, 2);
}

// A program that fell behind the wall clock (a slow stretch) spends its next
// wait at once, and then keeps the period's pace instead of racing to catch up.
TEST_F(RealTimeFrontendTest, AStallIsNotMadeUpForByRacing) {
  std::this_thread::sleep_for(milliseconds(300));
  machine.Delay(10);
  EXPECT_TRUE(frontend.pumps.empty());
  EXPECT_EQ(machine.clock.Milliseconds(), 10u);
  machine.Delay(200);  // shorter than the stall, yet waited for
  EXPECT_FALSE(frontend.pumps.empty());
  EXPECT_EQ(machine.clock.Milliseconds(), 210u);
}

}  // namespace
