#include "platform/console.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine.h"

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

}  // namespace
