// Pixels in real terminals: xterm with sixel and kitty, each on a virtual X
// server, must show the renderer's own pixels in the cells they cover.

#include <cstdlib>

#include "x_support.h"

namespace {

using namespace std::chrono_literals;
using e2e::Clock;

constexpr int kColumns = 80;
constexpr int kRows = 25;
// Sixel colours are given in percent, so a level may come back one or two off.
constexpr int kLevelSlack = 3;

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(x - y) > kLevelSlack) return false;
  }
  return true;
}

// Where the terminal's pixels of rows [0, rows) differ from the rendered frame
// scaled to its cells: each terminal pixel shows the frame pixel under the
// middle of it within the same cell. "" when none differs.
std::string Mismatch(const e2e::XwdImage& shown, int originX, int originY, int cellWidth,
                     int cellHeight, const e2e::PngImage& frame, int rows) {
  const int dots = frame.width / kColumns;
  std::size_t wrong = 0;
  std::string first;
  for (int y = 0; y < rows * cellHeight; ++y) {
    const int frameY = y / cellHeight * 16 + (2 * (y % cellHeight) + 1) * 16 / (2 * cellHeight);
    for (int x = 0; x < kColumns * cellWidth; ++x) {
      const int frameX = x / cellWidth * dots + (2 * (x % cellWidth) + 1) * dots / (2 * cellWidth);
      const std::uint32_t want = frame.rgb[frameY * frame.width + frameX];
      const std::uint32_t got = shown.rgb[(originY + y) * shown.width + originX + x];
      if (Near(want, got)) continue;
      if (wrong++ == 0) {
        char where[120];
        std::snprintf(where, sizeof where, "first at %d,%d: %06X shown, %06X rendered", x, y, got,
                      want);
        first = where;
      }
    }
  }
  return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, " + first;
}

class TerminalPixelsTest : public e2e::XServerTest {
 protected:
  // The frame the program shows while it waits for its first key.
  std::optional<e2e::PngImage> RenderedFrame() {
    if (Run({"--keys={shot:frame.png}{Esc}", Sample("TEST_FT.PUT")}) != 0) return std::nullopt;
    return e2e::LoadPng((dir / "frame.png").string());
  }

  // Starts `terminal` (its own options, then the program's command line) and
  // returns its window.
  std::string StartTerminal(std::vector<std::string> terminal, const std::string& windowClass) {
    const std::string program = Quote(PT_BINARY) + " --display=terminal --graphics=frame " +
                                Quote(Sample("TEST_FT.PUT")) + "; echo $? > status";
    terminal.insert(terminal.end(), {"sh", "-c", program});
    terminal_ = std::make_unique<e2e::Child>(e2e::Child::Setup{
        terminal,
        {{"DISPLAY", display_}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"TMUX", ""}, {"STY", ""}},
        dir.string(),
        (dir / "terminal.log").string()});
    const auto end = Clock::now() + 15s;
    while (Clock::now() < end && terminal_->Running()) {
      const std::string id = X("xdotool search --onlyvisible --class " + windowClass);
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(100ms);
    }
    return "";
  }

  // Compares the terminal's window with the frame until they agree or time is up.
  std::string WaitForFrame(const std::string& window, const e2e::PngImage& frame, int rows) {
    std::string mismatch = "no screenshot";
    for (const auto end = Clock::now() + 10s; !mismatch.empty() && Clock::now() < end;) {
      std::this_thread::sleep_for(300ms);
      X("xwd -silent -id " + window + " -out " + Quote((dir / "shown.xwd").string()));
      const auto shown = e2e::ParseXwd(Read("shown.xwd"));
      if (!shown) continue;
      // The cells fill the window but for an even border round them.
      mismatch = Mismatch(*shown, shown->width % kColumns / 2, shown->height % kRows / 2,
                          shown->width / kColumns, shown->height / kRows, frame, rows);
    }
    return mismatch;
  }

  void EndWithEnter(const std::string& window) {
    X("xdotool windowfocus --sync " + window + " key Return");
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end && Read("status").empty()) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Read("status"), "0\n") << Read("terminal.log");
  }

  void TearDown() override {
    terminal_.reset();
    XServerTest::TearDown();
  }

  std::unique_ptr<e2e::Child> terminal_;
};

TEST_F(TerminalPixelsTest, XtermShowsTheRenderedPixelsAsSixel) {
  if (!e2e::OnPath("xterm")) GTEST_SKIP() << "xterm is not installed";
  const auto frame = RenderedFrame();
  ASSERT_TRUE(frame) << Read("stderr.txt");
  const std::string window = StartTerminal(
      {"xterm", "-ti", "vt340", "-fa", "Monospace", "-fs", "10", "-geometry", "80x25+0+0", "-e"},
      "xterm");
  ASSERT_FALSE(window.empty()) << "xterm: " << Read("terminal.log") << Read("status");
  // xterm's last row takes no sixel image without scrolling, so it stays text.
  EXPECT_EQ(WaitForFrame(window, *frame, kRows - 1), "");
  EndWithEnter(window);
}

TEST_F(TerminalPixelsTest, KittyShowsTheRenderedPixels) {
  if (!e2e::OnPath("kitty")) GTEST_SKIP() << "kitty is not installed";
  const auto frame = RenderedFrame();
  ASSERT_TRUE(frame) << Read("stderr.txt");
  const std::string window =
      StartTerminal({"kitty", "--config=NONE", "-o", "font_size=10", "-o", "window_padding_width=0",
                     "-o", "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
                     "remember_window_size=no"},
                    "kitty");
  if (window.empty()) GTEST_SKIP() << "kitty did not start here: " << Read("terminal.log");
  EXPECT_EQ(WaitForFrame(window, *frame, kRows), "");
  EndWithEnter(window);
}

}  // namespace
