// The writer's bytes played into a small model of a terminal (positions,
// relative moves, CR and LF, SGR colours and blink, no wrap at the edge):
// after each frame every cell must look as the screen has it, whatever order
// and pens the writer chose to get there.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/terminal/colour.h"
#include "host/terminal/output.h"

namespace {

using host::ColourMode;
using host::ScreenWriter;
using host::TerminalCell;
using host::TerminalScreen;
using platform::Rgb;

class TerminalModel {
 public:
  void Play(const std::string& bytes) {
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (byte == '\r') {
        column_ = 0;
        ++i;
      } else if (byte == '\n') {
        ++row_;
        ++i;
      } else {
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
          c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        Put(c);
        i += static_cast<std::size_t>(length);
      }
    }
  }

  // The cell shows what the screen's does: its character, and the colours
  // and blinking that character lets be seen.
  bool LooksLike(const TerminalScreen& screen, std::string& why) const {
    for (std::size_t at = 0; at < screen.size(); ++at) {
      const TerminalCell& want = screen[at];
      const TerminalCell& got = cells_[at];
      const bool space = want.character == U' ';
      const bool block = want.character == U'\u2588' && !want.blink;
      if (got.character != want.character || (!space && got.foreground != want.foreground) ||
          (!block && got.background != want.background) || (!space && got.blink != want.blink)) {
        why = "cell " + std::to_string(at % 80) + "," + std::to_string(at / 80);
        return false;
      }
    }
    return true;
  }

 private:
  static std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers{0};
    for (const char c : parameters) {
      if (c == ';') {
        numbers.push_back(0);
      } else if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    return numbers;
  }

  void Control(const std::string& parameters, char final) {
    const std::vector<int> n = Numbers(parameters);
    if (final == 'H') {
      row_ = (n[0] > 0 ? n[0] : 1) - 1;
      column_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
    } else if (final == 'C') {
      column_ = std::min(79, column_ + (n[0] > 0 ? n[0] : 1));
    } else if (final == 'J') {
      cells_.fill(TerminalCell{U' ', {}, {}, false});
    } else if (final == 'm') {
      for (std::size_t k = 0; k < n.size(); ++k) {
        if (n[k] == 0) pen_ = TerminalCell{};
        if (n[k] == 5) pen_.blink = true;
        if (n[k] == 25) pen_.blink = false;
        if (n[k] == 38 || n[k] == 48) {
          Rgb& colour = n[k] == 38 ? pen_.foreground : pen_.background;
          colour = Rgb{static_cast<std::uint8_t>(n[k + 2]), static_cast<std::uint8_t>(n[k + 3]),
                       static_cast<std::uint8_t>(n[k + 4])};
          k += 4;
        }
      }
    }
  }

  void Put(char32_t c) {
    TerminalCell& cell = cells_[static_cast<std::size_t>(row_) * 80 + column_];
    cell = pen_;
    cell.character = c;
    if (column_ < 79) ++column_;  // no wrap: the last column is written over
  }

  TerminalScreen cells_{};
  TerminalCell pen_;
  int column_ = 0, row_ = 0;
};

TEST(ScreenWriterReplayTest, EveryFrameLooksAsTheScreenHasIt) {
  // A few colours and characters, spaces and full blocks among them, in
  // patches and single cells, changed a little or a lot from frame to frame.
  const Rgb colours[] = {{0, 0, 170}, {170, 170, 170}, {85, 255, 255}, {0, 0, 0}, {170, 0, 170}};
  const char32_t characters[] = {U' ', U'\u2588', U'\u2593', U'A', U'\u2550', U'\u2580'};
  std::mt19937 random(7);
  const auto pick = [&random](auto& choices) { return choices[random() % std::size(choices)]; };
  ScreenWriter writer(ColourMode::TrueColour);
  TerminalModel terminal;
  TerminalScreen screen;
  screen.fill(TerminalCell{U' ', colours[1], colours[3], false});
  for (int frame = 0; frame < 200; ++frame) {
    const int changes = frame % 10 == 0 ? 400 : static_cast<int>(random() % 40);
    for (int change = 0; change < changes; ++change) {
      const TerminalCell cell{pick(characters), pick(colours), pick(colours), random() % 5 == 0};
      const std::size_t at = random() % screen.size();
      const std::size_t length = 1 + random() % 12;
      for (std::size_t k = at; k < std::min(screen.size(), at + length); ++k) screen[k] = cell;
    }
    if (frame == 100) writer.Invalidate();
    std::string out;
    writer.Draw(screen, {}, out);
    terminal.Play(out);
    std::string why;
    ASSERT_TRUE(terminal.LooksLike(screen, why)) << "frame " << frame << ": " << why;
  }
}

}  // namespace
