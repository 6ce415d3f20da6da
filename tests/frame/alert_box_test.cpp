#include "frame/alert_box.h"

#include <string>

#include "../window/window_fixture.h"

namespace {

// Keeps the screen as it was when the first tone sounded.
class FirstToneScreen : public platform::Frontend {
 public:
  void SpeakerChanged(platform::Machine& machine) override {
    if (!screen) screen = machine.video.Screen();
  }
  std::optional<std::array<std::uint8_t, 4000>> screen;
};

class AlertTest : public WindowTest {
 protected:
  std::array<std::uint8_t, 4000> AlertScreen(const std::string& text) {
    FirstToneScreen watcher;
    machine.SetFrontend(&watcher);
    frame::Alert(text);
    machine.SetFrontend(nullptr);
    return *watcher.screen;
  }
  static std::uint16_t At(const std::array<std::uint8_t, 4000>& s, int x, int y) {
    const int i = (y - 1) * 160 + (x - 1) * 2;
    return static_cast<std::uint16_t>(s[i] | (s[i + 1] << 8));
  }
};

TEST_F(AlertTest, BoxGeometryAndColours) {
  struct Case {
    std::string text;
    int right;  // last screen column of the window
  };
  const Case cases[] = {
      {"", 25}, {std::string(55, 'a'), 80}, {std::string(56, 'b'), 80}, {"Hi", 27}};
  for (const Case& c : cases) {
    const auto s = AlertScreen(c.text);
    EXPECT_EQ(At(s, 20, 19), Cell(0xDA, 0xCF)) << c.text;
    EXPECT_EQ(At(s, c.right - 1, 19), Cell(0xBF, 0xCF));
    EXPECT_EQ(At(s, c.right - 1, 21), Cell(0xD9, 0xCF));
    EXPECT_EQ(At(s, 20, 21), Cell(0xC0, 0xCF));
    // The shadow: black on black in the last column and row, first cells as they were.
    EXPECT_EQ(At(s, c.right, 20) >> 8, 0x00);
    EXPECT_EQ(At(s, 22, 22) >> 8, 0x00);
    EXPECT_EQ(At(s, c.right, 19), Background(c.right, 19));
    EXPECT_EQ(At(s, 20, 22), Background(20, 22));
    EXPECT_EQ(At(s, c.right + 1 > 80 ? 80 : c.right + 1, 18),
              Background(c.right + 1 > 80 ? 80 : c.right + 1, 18));
    const std::size_t shown = std::min<std::size_t>(c.text.size(), 55);
    for (std::size_t i = 0; i < shown; ++i) {
      EXPECT_EQ(At(s, 22 + static_cast<int>(i), 20),
                Cell(static_cast<std::uint8_t>(c.text[i]), 0x4F));
    }
    EXPECT_TRUE(ScreenIsBackground()) << "restored after " << c.text;
  }
}

TEST_F(AlertTest, FallingTonesThenAPause) {
  const std::uint64_t start = machine.clock.Microseconds();
  frame::Alert("x");
  const auto& events = machine.speaker.Events();
  const std::uint32_t falling[] = {892, 884, 876, 868, 860, 852, 844, 836};
  ASSERT_EQ(events.size(), 16u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(events[i * 2].hertz, falling[i]) << i;
    EXPECT_EQ(events[i * 2 + 1].hertz, 0u);
    EXPECT_EQ(events[i * 2 + 1].microseconds - events[i * 2].microseconds, 100'000u);
  }
  EXPECT_EQ(machine.clock.Microseconds() - start, 2'700'000u);
}

TEST_F(AlertTest, KeysTypedMeanwhileStayForLater) {
  machine.keyboard.Push({0x1E, 'a'});
  frame::Alert("x");
  EXPECT_FALSE(machine.keyboard.Empty());
}

}  // namespace
