#include "platform/console.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine.h"
#include "support/machine_fixture.h"

namespace {

constexpr platform::KeyStroke kKeyA{0x1E, 'a'};

// Nobody at the keyboard: the bare machine answers a wait for a key with Esc
// after one second, and must leave a program that only looks alone.
TEST(ConsoleKeysTest, OnlyAWaitForAKeyIsAnsweredWhenNobodyTypes) {
  struct Case {
    const char* name;
    std::function<void(platform::Machine&)> program;
    std::uint64_t milliseconds;
    bool escLeft;
  };
  const Case cases[] = {
      {"a check between the program's own delays",
       [](platform::Machine& m) {
         for (int i = 0; i < 3; ++i) {
           EXPECT_FALSE(m.console.KeyPressed());
           m.Delay(100);
         }
       },
       300, false},
      {"a check right after a read, as a discard of keys still waiting",
       [](platform::Machine& m) {
         m.keyboard.Push(kKeyA);
         EXPECT_TRUE(m.console.KeyPressed());
         EXPECT_EQ(m.console.ReadKey(), 'a');
         EXPECT_FALSE(m.console.KeyPressed());
       },
       0, false},
      {"a loop of checks with nothing in between",
       [](platform::Machine& m) {
         while (!m.console.KeyPressed()) {
         }
       },
       1000, true},
      {"a read", [](platform::Machine& m) { EXPECT_EQ(m.console.ReadKey(), 27); }, 1000, false},
  };
  for (const Case& c : cases) {
    platform::Machine m;
    platform::CurrentMachineScope current(m);
    c.program(m);
    EXPECT_EQ(m.clock.Milliseconds(), c.milliseconds) << c.name;
    EXPECT_EQ(!m.keyboard.Empty(), c.escLeft) << c.name;
  }
}

class ConsoleTest : public MachineTest {
 protected:
  platform::Console& console = machine.console;
};

TEST_F(ConsoleTest, ColoursAboveFifteenAreTheBlinkingOnes) {
  struct Case {
    std::uint8_t colour, attr;
  };
  // The background (blue) stays; the colour's own bits decide the blink.
  for (const Case c : {Case{14, 0x1E}, Case{16, 0x90}, Case{20, 0x94}, Case{31, 0x9F},
                       Case{0x8F, 0x9F}, Case{128 + 20, 0x94}}) {
    console.SetTextAttr(0x17);
    console.TextColor(c.colour);
    EXPECT_EQ(console.TextAttr(), c.attr) << int{c.colour};
  }
  console.SetTextAttr(0x9F);
  console.TextBackground(12);  // only three bits of background; the blink stays
  EXPECT_EQ(console.TextAttr(), 0xCF);
}

TEST_F(ConsoleTest, BackspaceStopsAtTheRectanglesLeftEdge) {
  console.SetWindow(11, 6, 30, 10);
  console.GotoXY(3, 2);
  for (int expected : {2, 1, 1}) {
    console.WriteChar(8);
    EXPECT_EQ(console.WhereX(), expected);
    EXPECT_EQ(console.WhereY(), 2);  // never back onto the line above
  }
  EXPECT_EQ(machine.ReadTextCell(10, 6), 0x0720);  // moving, not erasing
}

TEST_F(ConsoleTest, ClrScrBlanksTheRectangleAndHomesTheCursorThere) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) machine.WriteTextCell(column, row, 0x1E41);
  }
  console.SetWindow(11, 6, 30, 10);
  console.SetTextAttr(0x2F);
  console.GotoXY(5, 4);
  console.ClrScr();
  EXPECT_EQ(machine.video.CursorColumn(), 10);
  EXPECT_EQ(machine.video.CursorRow(), 5);
  EXPECT_EQ(machine.ReadTextCell(10, 5), 0x2F20);
  EXPECT_EQ(machine.ReadTextCell(29, 9), 0x2F20);
  EXPECT_EQ(machine.ReadTextCell(9, 5), 0x1E41);    // left of it
  EXPECT_EQ(machine.ReadTextCell(30, 9), 0x1E41);   // right of it
  EXPECT_EQ(machine.ReadTextCell(10, 10), 0x1E41);  // below it
}

// Video memory costs time by the words moved: with a millisecond a word, a
// rectangle 20 wide and 5 high costs 100 ms to scroll or to clear, not what
// the whole screen's rows would.
TEST_F(ConsoleTest, ScrollingAndClearingCostTheWordsOfTheRectangle) {
  machine.SetVideoCost({0, 1'000'000});
  console.SetWindow(11, 6, 30, 10);
  std::uint64_t start = machine.clock.Milliseconds();
  console.ClrScr();
  EXPECT_EQ(machine.clock.Milliseconds() - start, 100u);

  console.GotoXY(1, 5);
  machine.WriteTextCell(10, 9, 0x0741);
  start = machine.clock.Milliseconds();
  console.WriteChar(10);  // a line feed on the last row scrolls
  EXPECT_EQ(machine.clock.Milliseconds() - start, 100u);
  EXPECT_EQ(machine.ReadTextCell(10, 8), 0x0741);
  EXPECT_EQ(console.WhereY(), 5);
}

TEST_F(ConsoleTest, TheBellIsAQuarterSecondAt896HertzAndWritesNothing) {
  const auto before = machine.video.Screen();
  console.GotoXY(7, 3);
  const std::uint64_t start = machine.clock.Microseconds();
  console.WriteChar(7);
  const auto& events = machine.speaker.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].hertz, 896u);
  EXPECT_EQ(events[0].microseconds, start);
  EXPECT_EQ(events[1].hertz, 0u);
  EXPECT_EQ(events[1].microseconds, start + 250'000);
  EXPECT_TRUE(machine.video.Screen() == before);
  EXPECT_EQ(console.WhereX(), 7);
  EXPECT_EQ(console.WhereY(), 3);
}

}  // namespace
