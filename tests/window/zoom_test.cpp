#include <vector>

#include "window_fixture.h"

namespace {

using window::MakeWindow;
using window::ZoomRect;
using window::ZoomStartRect;

// Sees every single screen write: each block transfer costs a whole frame of
// emulated time, so the machine reports it, and the screen is compared with
// the last one seen.
class WriteLog : public platform::Frontend {
 public:
  struct Write {
    int x, y;
    std::uint8_t ch;
  };
  explicit WriteLog(platform::Machine& machine) : last_(machine.video.Screen()) {}
  void Elapse(platform::Machine& machine, std::uint64_t microseconds) override {
    Frontend::Elapse(machine, microseconds);
    const auto now = machine.video.Screen();
    for (int i = 0; i < 2000; ++i) {
      if (now[i * 2] != last_[i * 2] || now[i * 2 + 1] != last_[i * 2 + 1]) {
        writes.push_back({i % 80 + 1, i / 80 + 1, now[i * 2]});
      }
    }
    last_ = now;
  }
  std::vector<Write> writes;

 private:
  std::array<std::uint8_t, 4000> last_;
};

class ZoomTest : public WindowTest {
 protected:
  void Watch() {
    log_ = std::make_unique<WriteLog>(machine);
    machine.SetFrontend(log_.get());
    machine.SetVideoCost({16'666'667, 0});
  }
  // Runs of (ring index, frame drawn?) over the log, for a window at (1,1).
  std::vector<std::pair<int, bool>> Rings(int width, int height, std::uint8_t content) const {
    std::vector<std::pair<int, bool>> runs;
    for (const auto& w : log_->writes) {
      const int ring = std::min({w.x - 1, w.y - 1, width - w.x, height - w.y});
      const std::pair<int, bool> run{
          ring, w.ch != content && w.ch != static_cast<std::uint8_t>(Background(w.x, w.y))};
      if (runs.empty() || runs.back() != run) runs.push_back(run);
    }
    return runs;
  }
  void TearDown() override { machine.SetFrontend(nullptr); }
  std::unique_ptr<WriteLog> log_;
};

TEST_F(ZoomTest, StartRectIsTheInnermostRing) {
  EXPECT_EQ(ZoomStartRect(80, 25), (ZoomRect{13, 13, 68, 13}));
  EXPECT_EQ(ZoomStartRect(71, 18), (ZoomRect{9, 9, 63, 10}));
  EXPECT_EQ(ZoomStartRect(3, 3), (ZoomRect{2, 2, 2, 2}));
  EXPECT_EQ(ZoomStartRect(10, 2), (ZoomRect{1, 1, 10, 2}));
  EXPECT_EQ(ZoomStartRect(1, 7), (ZoomRect{1, 1, 1, 7}));
}

TEST_F(ZoomTest, FullScreenOpenGrowsRingByRingAndLeavesTheContent) {
  auto w = MakeWindow(1, 1, 80, 25, 5, 5);
  w->FillWindow('.', 1, 14);
  Watch();
  w->ZoomOpen(window::kFrameBlock);
  // First the innermost ring, then each larger frame followed by the erase of the one inside it.
  std::vector<std::pair<int, bool>> expected = {{12, true}};
  for (int ring = 11; ring >= 0; --ring) {
    expected.push_back({ring, true});
    expected.push_back({ring + 1, false});
  }
  EXPECT_EQ(Rings(80, 25, '.'), expected);
  for (int y = 2; y <= 24; ++y) {
    for (int x = 2; x <= 79; ++x) ASSERT_EQ(Screen(x, y), Content(*w, x, y));
  }
  EXPECT_EQ(Screen(1, 1), Cell(0xDB, 0x55));
  EXPECT_EQ(Screen(40, 1), Cell(0xDF, 0x55));
  EXPECT_EQ(Content(*w, 40, 25), Cell(0xDC, 0x55));
  EXPECT_EQ(Content(*w, 1, 12), Cell(0xDB, 0x55));
  EXPECT_TRUE(w->Framed);
}

TEST_F(ZoomTest, FullScreenCloseRestoresRingsFromTheOutside) {
  auto w = MakeWindow(1, 1, 80, 25, 1, 7);
  w->FillWindow('.', 1, 7);
  w->ShowWindow();
  Watch();
  window::ZoomClose(w, window::kFrameSingle);
  std::vector<std::pair<int, bool>> expected;
  for (int ring = 0; ring <= 11; ++ring) {
    expected.push_back({ring, true});
    expected.push_back({ring, false});
  }
  expected.push_back({12, false});
  EXPECT_EQ(Rings(80, 25, '.'), expected);
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(ScreenIsBackground());
  EXPECT_EQ(machine.heap.Used(), 0u);
}

TEST_F(ZoomTest, SmallWindows) {
  {
    auto w = MakeWindow(1, 1, 3, 3, 1, 7);
    w->FillWindow('.', 1, 7);
    Watch();
    w->ZoomOpen(window::kFrameSingle);
    ASSERT_FALSE(log_->writes.empty());
    EXPECT_EQ(log_->writes.front().x, 2);
    EXPECT_EQ(log_->writes.front().ch, 0xC4);  // the 1x1 frame's first side
    EXPECT_EQ(Screen(2, 2), Cell('.', 0x17));  // the centre repainted from the content
    EXPECT_EQ(Screen(1, 1), Cell(0xDA, 0x17));
    TearDown();
  }
  for (const auto& size : {std::pair<int, int>{6, 2}, std::pair<int, int>{1, 5}}) {
    auto w = MakeWindow(1, 1, static_cast<std::uint8_t>(size.first),
                        static_cast<std::uint8_t>(size.second), 1, 7);
    w->FillWindow('.', 1, 7);
    Watch();
    w->ZoomOpen(window::kFrameDouble);
    for (const auto& write : log_->writes) EXPECT_NE(write.ch, '.') << "no erase";
    window::CloseWindow(w);
    TearDown();
  }
}

TEST_F(ZoomTest, CloseWithStyleZeroMovesSpacesAndOneRowIsRestoredAtOnce) {
  auto w = MakeWindow(1, 1, 10, 5, 2, 3);
  w->FillWindow('.', 2, 3);
  w->ShowWindow();
  Watch();
  window::ZoomClose(w, 0);
  bool sawSpace = false;
  for (const auto& write : log_->writes) sawSpace |= write.ch == ' ';
  EXPECT_TRUE(sawSpace);
  EXPECT_TRUE(ScreenIsBackground());
  TearDown();

  auto row = MakeWindow(1, 1, 10, 1, 2, 3);
  row->ShowWindow();
  Watch();
  window::ZoomClose(row, window::kFrameSingle);
  for (const auto& write : log_->writes)
    EXPECT_EQ(write.ch, static_cast<std::uint8_t>(Background(write.x, write.y)));
  EXPECT_TRUE(ScreenIsBackground());
}

}  // namespace
