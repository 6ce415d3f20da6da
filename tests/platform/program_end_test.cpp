#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace {

std::string trail;

void SecondExit() {
  trail += "second;";
}
void FirstExit() {
  trail += "first;";
  platform::CurrentMachine().exitProc = SecondExit;  // hands the chain on
}

void Recurse(int depth) {
  if (depth < 0) return;
  if (depth == 0) platform::Halt(7);
  Recurse(depth - 1);
}

class ProgramEndTest : public ::testing::Test {
 protected:
  void SetUp() override { trail.clear(); }
  platform::Machine machine;
};

TEST_F(ProgramEndTest, ExitChainRunsEachProcedureItInstalls) {
  const int code =
      platform::RunProgram(machine, [] { platform::CurrentMachine().exitProc = FirstExit; });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(trail, "first;second;");
  EXPECT_EQ(machine.exitProc, nullptr);
}

TEST_F(ProgramEndTest, HaltFromDeepInsideEndsWithItsCodeAndRunsExits) {
  const int code = platform::RunProgram(machine, [] {
    platform::CurrentMachine().exitProc = FirstExit;
    Recurse(50);
    trail += "not reached;";
  });
  EXPECT_EQ(code, 7);
  EXPECT_EQ(trail, "first;second;");
}

TEST_F(ProgramEndTest, HeapExhaustionIsRuntimeError203AfterExits) {
  std::size_t usedAtExit = 0;
  static std::size_t* usedPtr = nullptr;
  usedPtr = &usedAtExit;
  const int code = platform::RunProgram(machine, [] {
    platform::Machine& m = platform::CurrentMachine();
    m.exitProc = [] {
      trail += "exit;";
      *usedPtr = platform::CurrentMachine().heap.Used();
    };
    auto kept = m.heap.Allocate(600'000);
    auto tooMuch = m.heap.Allocate(50'001);
  });
  EXPECT_EQ(code, 203);
  EXPECT_EQ(trail, "exit;");
  EXPECT_EQ(usedAtExit, 0u);  // blocks are given back while unwinding
  // The report is on the screen.
  std::string screen;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      screen += static_cast<char>(machine.ReadTextCell(column, row) & 0xFF);
    }
  }
  EXPECT_NE(screen.find("Runtime error 203."), std::string::npos);
}

TEST_F(ProgramEndTest, HeapAllowsExactlyTheLimit) {
  const int code = platform::RunProgram(machine, [] {
    auto all = platform::CurrentMachine().heap.Allocate(platform::Heap::kDefaultLimit);
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
