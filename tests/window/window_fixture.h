#pragma once
// A fresh machine with a recognisable screen: cell (x, y) holds the letter
// 'A' + (x + y) % 26 in attribute x + y.

#include "support/machine_fixture.h"
#include "window/text_window.h"

class WindowTest : public MachineTest {
 protected:
  void SetUp() override {
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) machine.WriteTextCell(x - 1, y - 1, Background(x, y));
    }
  }
  static std::uint16_t Background(int x, int y) {
    return static_cast<std::uint16_t>(('A' + (x + y) % 26) | (((x + y) & 0xFF) << 8));
  }
  std::uint16_t Screen(int x, int y) const { return machine.ReadTextCell(x - 1, y - 1); }
  static std::uint16_t Cell(std::uint8_t ch, std::uint8_t attr) {
    return static_cast<std::uint16_t>(ch | (attr << 8));
  }
  static std::uint16_t Content(const window::TextWindow& w, int col, int row) {
    std::uint8_t ch = 0, attr = 0;
    w.GetCell(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row), ch, attr);
    return Cell(ch, attr);
  }
  bool ScreenIsBackground() const {
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) {
        if (Screen(x, y) != Background(x, y)) return false;
      }
    }
    return true;
  }
};
