#include "host/terminal/input_queue.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using host::InputQueue;
using host::MouseReport;
using host::TerminalInput;
using namespace std::chrono_literals;

TerminalInput Key(std::uint8_t scan, std::uint8_t ascii) {
  return {TerminalInput::Kind::Key, {scan, ascii}, {}};
}
TerminalInput Mouse(MouseReport::Kind kind, int button, int column, int line) {
  return {TerminalInput::Kind::Mouse, {}, {kind, button, column, line}};
}

class InputQueueTest : public MachineTest {
 protected:
  InputQueue queue;
  InputQueue::Clock::time_point start = InputQueue::Clock::now();
};

TEST_F(InputQueueTest, KeysOfABurstReachTheBufferOneAtATime) {
  for (char c : std::string("1999")) queue.Push(Key(0x02, static_cast<std::uint8_t>(c)));
  std::string typed;
  for (int poll = 0; poll < 6; ++poll) {
    queue.Feed(machine, start);
    if (const auto key = machine.keyboard.Pop()) typed += static_cast<char>(key->ascii);
    EXPECT_TRUE(machine.keyboard.Empty());
  }
  EXPECT_EQ(typed, "1999");
}

TEST_F(InputQueueTest, AClickInOneReadIsAPressThenARelease) {
  queue.Push(Mouse(MouseReport::Kind::Motion, -1, 40, 12));
  queue.Push(Mouse(MouseReport::Kind::Press, 0, 40, 12));
  queue.Push(Mouse(MouseReport::Kind::Release, 0, 40, 12));
  queue.Push(Mouse(MouseReport::Kind::Motion, -1, 42, 12));
  queue.Feed(machine, start);
  EXPECT_EQ(machine.mouse.Buttons(), 1);
  EXPECT_GT(queue.UntilNextButtonChange(start), 0ms);
  queue.Feed(machine, start + 5ms);
  EXPECT_EQ(machine.mouse.Buttons(), 1);
  EXPECT_EQ(machine.mouse.X(), 320);  // the motion after the release waits its turn

  queue.Feed(machine, start + InputQueue::kButtonGap);
  EXPECT_EQ(machine.mouse.Buttons(), 0);
  EXPECT_EQ(machine.mouse.X(), 320 + 16);
  EXPECT_EQ(queue.UntilNextButtonChange(start + InputQueue::kButtonGap),
            std::chrono::milliseconds::max());
}

}  // namespace
