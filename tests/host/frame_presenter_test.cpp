#include "host/frame_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine.h"

namespace {

using host::FramePresenter;

// Each case starts from a blank screen with the cursor parked below it, whose
// first frame is new; then each step changes something and presents again.
TEST(FramePresenterTest, AFrameIsNewOnlyWhenAPixelChanged) {
  using Change = std::function<void(platform::Machine&, FramePresenter&)>;
  const Change nothing = [](platform::Machine&, FramePresenter&) {};
  const auto write = [](std::uint16_t cell) -> Change {
    return [cell](platform::Machine& machine, FramePresenter&) {
      machine.WriteTextCell(40, 12, cell);
    };
  };
  struct Step {
    Change change;
    std::uint64_t microseconds;
    bool newFrame;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"nothing changed", {{nothing, 0, false}}},
      {"a cell written", {{write(0x1F41), 0, true}}},
      {"a write that leaves every pixel as it was", {{write(0x0000), 0, false}}},
      {"time passing with nothing blinking", {{nothing, 1'000'000, false}}},
      // The cursor goes off 8 frames of 70 Hz after time 0: 114.3 ms.
      {"the cursor turning",
       {{[](platform::Machine& machine, FramePresenter&) { machine.video.SetCursor(10, 10); }, 0,
         true},
        {nothing, 110'000, false},
        {nothing, 120'000, true}}},
      // Blinking characters go off at frame 16: 228.6 ms.
      {"a blinking character written, then turning",
       {{write(0x8F41), 0, true}, {nothing, 220'000, false}, {nothing, 240'000, true}}},
      {"a blinking blank turning unseen", {{write(0x8F20), 0, false}, {nothing, 240'000, false}}},
      {"the frame forgotten",
       {{[](platform::Machine&, FramePresenter& presenter) { presenter.Forget(); }, 0, true},
        {nothing, 0, false}}},
  };
  for (const int dots : {8, 9}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << dots << " dots");
      platform::Machine machine;
      machine.video.SetCursor(0, 25);
      FramePresenter presenter(dots);
      EXPECT_TRUE(presenter.Update(machine.video, 0));
      for (const Step& step : c.steps) {
        step.change(machine, presenter);
        EXPECT_EQ(presenter.Update(machine.video, step.microseconds), step.newFrame)
            << "at " << step.microseconds;
        // New or not, the frame kept is the screen as it looks now.
        std::vector<std::uint32_t> expected(presenter.Frame().size());
        host::RenderScreen(machine.video, step.microseconds, dots, expected);
        EXPECT_TRUE(std::ranges::equal(presenter.Frame(), expected));
      }
    }
  }
}

}  // namespace
