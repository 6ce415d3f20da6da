#pragma once
// A fresh emulated PC per test, made current for the test's duration.

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

class MachineTest : public ::testing::Test {
 protected:
  platform::Machine machine;
  platform::CurrentMachineScope scope{machine};

  // The character codes of a screen row (1-based), columns first..last.
  std::string RowChars(int row, int first = 1, int last = 80) const {
    std::string chars;
    for (int column = first; column <= last; ++column) {
      chars += static_cast<char>(machine.ReadTextCell(column - 1, row - 1) & 0xFF);
    }
    return chars;
  }
  std::uint8_t AttrAt(int column, int row) const {
    return static_cast<std::uint8_t>(machine.ReadTextCell(column - 1, row - 1) >> 8);
  }
};
