/*
 * Drives the web frontend through a fake page and a test machine. Key, mouse and stop events go
 * into the frontend in batches each time the machine asks for input. Frames, text, tones and wait
 * times come back out to the page. The fixture attaches the frontend to the machine in SetUp and
 * detaches it in TearDown, so the machine never holds a pointer to a frontend that has been
 * destroyed.
 */
#include "host/web/frontend.h"

#include <gtest/gtest.h>

#include <deque>

#include "host/script/key_script.h"
#include "host/web/keys.h"
#include "platform/bios_data.h"
#include "platform/program_end.h"
#include "support/machine_fixture.h"

namespace {

using host::PageEvent;
using Kind = PageEvent::Kind;
using std::chrono::milliseconds;

// A page that hands over prepared batches of events, one batch a call, and
// keeps what the frontend asked of it.
class FakePage final : public host::WebPage {
 public:
  // Keeps every timeout asked for, so tests can check how long the frontend was willing to wait.
  // It hands out one prepared batch per call and an empty batch once they run out.
  std::vector<PageEvent> TakeEvents(milliseconds timeout) override {
    waits.push_back(timeout);
    if (batches.empty()) return {};
    auto batch = std::move(batches.front());
    batches.pop_front();
    return batch;
  }
  // Counts frames and checks that the pixel span holds exactly width*height pixels.
  void ShowFrame(std::span<const std::uint32_t> pixels, host::FrameSize size) override {
    ++frames;
    lastFrameSize = size;
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(size.width) * size.height);
  }
  void SetTone(std::uint32_t hertz) override { tones.push_back(hertz); }
  void ShowText(const std::string& text) override { texts.push_back(text); }

  std::deque<std::vector<PageEvent>> batches;
  std::vector<milliseconds> waits;
  int frames = 0;
  host::FrameSize lastFrameSize;
  std::vector<std::uint32_t> tones;
  std::vector<std::string> texts;
};

PageEvent KeyDown(const char* code, const char* key, std::uint16_t modifiers = 0) {
  PageEvent event;
  event.kind = Kind::KeyDown;
  event.code = code;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}

PageEvent Of(Kind kind) {
  PageEvent event;
  event.kind = kind;
  return event;
}

class WebFrontendTest : public MachineTest {
 protected:
  void SetUp() override {
    frontend = host::MakeWebFrontend(page, 9, std::nullopt);
    machine.SetFrontend(frontend.get());
  }
  void TearDown() override { machine.SetFrontend(nullptr); }
  void HideCursor() { machine.video.SetCursor(0, 25); }

  FakePage page;
  std::unique_ptr<platform::Frontend> frontend;
};

TEST_F(WebFrontendTest, KeysReachTheKeyboardBufferWithTheirShiftState) {
  page.batches.push_back({KeyDown("KeyF", "а", host::web_modifier::kLeftShift),
                          KeyDown("Insert", "Insert"), KeyDown("Escape", "Escape")});
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  // The stroke follows the physical key and the typed Cyrillic text, not the Latin letter on the
  // key.
  EXPECT_EQ(machine.keyboard.Pop(), (platform::KeyStroke{0x21, 0xA0}));
  EXPECT_EQ(machine.keyboard.Pop(), (platform::KeyStroke{0x52, 0x00}));
  EXPECT_EQ(machine.keyboard.Pop(), (platform::KeyStroke{0x01, 0x1B}));
  EXPECT_TRUE(machine.keyboard.Empty());
  // Shift was let go with Ins; insert mode stays on.
  EXPECT_EQ(machine.bios.Byte(platform::bios_offset::kKeyboardFlags1), 0x80);
}

TEST_F(WebFrontendTest, AFrameGoesToThePageOnlyWhenTheScreenChanged) {
  // With the cursor hidden there is no blink, so only a change of cells can cause a new frame.
  HideCursor();
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_EQ(page.frames, 1);
  EXPECT_EQ(page.lastFrameSize.width, 720);
  EXPECT_EQ(page.lastFrameSize.height, 400);
  machine.WriteTextCell(0, 0, 0x1F41);
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_EQ(page.frames, 2);
}

TEST_F(WebFrontendTest, TheTextGoesToThePageOnlyWhenACharacterChanged) {
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  ASSERT_EQ(page.texts.size(), 1u);
  // A blank screen gives 25 rows of 80 one-byte characters, each row followed by a newline.
  EXPECT_EQ(page.texts[0].size(), 25u * 81u);
  // A new colour or a blink of the cursor is a new frame, not new text.
  machine.WriteTextCell(0, 0, 0x1F20);
  machine.clock.AdvanceTo(300'000);
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_GT(page.frames, 1);
  EXPECT_EQ(page.texts.size(), 1u);
  machine.WriteTextCell(79, 24, 0x07E0);  // CP866 E0h: р
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  ASSERT_EQ(page.texts.size(), 2u);
  // The last three bytes are р in UTF-8 (two bytes) and the final newline.
  EXPECT_EQ(page.texts[1].substr(page.texts[1].size() - 3), "р\n");
}

TEST_F(WebFrontendTest, AnIdleWaitSleepsUntilTheCursorTurnsAndNoLonger) {
  HideCursor();
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_EQ(page.waits.back(), milliseconds(1000));
  // The cursor turns 8 frames of a 70 Hz screen after time 0: 114.3 ms.
  machine.video.SetCursor(10, 10);
  // The clock counts microseconds. A blink period of 8/70 s is 114.29 ms, and 114.29-110 = 4.29
  // ms, which the wait rounds up to 5 ms.
  machine.clock.AdvanceTo(110'000);
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_EQ(page.waits.back(), milliseconds(5));
}

TEST_F(WebFrontendTest, AScriptedRunWaitsAFrameAtATime) {
  auto scripted = host::MakeWebFrontend(page, 9, host::ScriptPlayer(host::ParseKeyScript("")));
  machine.SetFrontend(scripted.get());
  HideCursor();
  scripted->InputRequested(machine, platform::InputRequest::kWait);
  // Even with an empty script, the wait is one frame long rather than the idle second.
  EXPECT_EQ(page.waits.back(), milliseconds(16));
  machine.SetFrontend(frontend.get());
}

TEST_F(WebFrontendTest, MouseMotionIsScaledToTheShownScreenAndButtonsGoOnRelease) {
  PageEvent move = Of(Kind::MouseMove);
  move.shownWidth = 720;
  move.shownHeight = 540;
  // 72 of 720 shown pixels is a tenth of a 640-unit range, and 54 of 540 is a tenth of a 200-unit
  // range.
  move.dx = 72;  // a tenth of the width: 64 units
  move.dy = 54;  // a tenth of the height: 20 units
  PageEvent slow = move;
  slow.dx = 1;
  slow.dy = 0;
  PageEvent press = Of(Kind::MouseButton);
  press.down = true;
  page.batches.push_back({move, slow, slow, press});
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  // Two slow steps of 0.89 units each make one.
  EXPECT_EQ(machine.mouse.X(), 320 + 64 + 1);
  EXPECT_EQ(machine.mouse.Y(), 100 + 20);
  EXPECT_EQ(machine.mouse.Buttons(), 1);
  page.batches.push_back({Of(Kind::MouseReleased)});
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_EQ(machine.mouse.Buttons(), 0);
}

TEST_F(WebFrontendTest, AStopEndsTheRunAsABreakWhoseRestTakesNoWallTime) {
  page.batches.push_back({Of(Kind::Stop)});
  const auto start = std::chrono::steady_clock::now();
  // The Stop event arrives at the first key read, so the body must never reach ADD_FAILURE.
  const int exitCode = platform::RunProgram(machine, [this] {
    machine.console.ReadKey();
    ADD_FAILURE() << "the run went on after the stop";
  });
  // 255 is the exit code of a run ended by a break.
  EXPECT_EQ(exitCode, 255);
  // What is left of the run (here an exit procedure's pause) passes at once,
  // and keys are answered without the user.
  frontend->Elapse(machine, 60'000'000);
  frontend->InputRequested(machine, platform::InputRequest::kWait);
  EXPECT_FALSE(machine.keyboard.Empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_FALSE(page.tones.empty());
  // After a stop the speaker is left silent.
  EXPECT_EQ(page.tones.back(), 0u);
}

TEST_F(WebFrontendTest, TonesGoToThePage) {
  machine.speaker.Set(machine.clock.Microseconds(), 440);
  frontend->SpeakerChanged(machine);
  machine.speaker.Set(machine.clock.Microseconds(), 0);
  frontend->SpeakerChanged(machine);
  // Each SpeakerChanged call passes the frequency in force on to the page, including 0 for off.
  EXPECT_EQ(page.tones, (std::vector<std::uint32_t>{440, 0}));
}

}  // namespace
