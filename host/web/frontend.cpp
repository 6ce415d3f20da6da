#include "host/web/frontend.h"

#include <array>

#include "host/frame_presenter.h"
#include "host/motion_scaler.h"
#include "host/realtime_frontend.h"
#include "host/render/blink.h"
#include "host/script/screen_capture.h"
#include "host/web/keys.h"
#include "platform/bios_data.h"
#include "platform/machine.h"

namespace host {

namespace {

// Any input wakes the page at once, so an idle wait ends early only for the
// screen's blinking; a program waiting for a key costs a wake-up a second.
constexpr std::chrono::milliseconds kPageIdleWait{1000};

class WebFrontend final : public RealTimeFrontend {
 public:
  WebFrontend(WebPage& page, int dots, std::optional<ScriptPlayer> player, bool scripted)
      : RealTimeFrontend(std::move(player)), page_(page), scripted_(scripted), presenter_(dots) {}

  // Once the page has asked for the end, the rest of the run (the exit
  // procedures) takes no wall time and needs no user.
  void Elapse(platform::Machine& machine, std::uint64_t microseconds) override {
    if (stopping_) {
      // The bare machine's way on purpose: no pacing, no screen.
      platform::Frontend::Elapse(machine, microseconds);  // NOLINT(bugprone-parent-virtual-call)
      return;
    }
    RealTimeFrontend::Elapse(machine, microseconds);
  }

  void InputRequested(platform::Machine& machine, platform::InputRequest request) override {
    if (stopping_) {
      platform::Frontend::InputRequested(machine, request);  // NOLINT(bugprone-parent-virtual-call)
      return;
    }
    RealTimeFrontend::InputRequested(machine, request);
  }

  void SpeakerChanged(platform::Machine& machine) override {
    const std::uint32_t hertz = machine.speaker.Hertz();
    // A stopped run goes quiet at once, whatever its exit procedures play.
    page_.SetTone(stopping_ ? 0 : hertz);
  }

  // A script's {at:MS} wants the frame's pace; a person waits as long as
  // nothing on the screen changes.
  void WaitForInput(platform::Machine& machine) override {
    PumpEvents(machine, scripted_ ? kFrame : IdleWait(machine));
  }

 protected:
  void PumpEvents(platform::Machine& machine, std::chrono::milliseconds timeout) override {
    for (const PageEvent& event : page_.TakeEvents(timeout)) Handle(machine, event);
  }

  void Present(platform::Machine& machine) override {
    if (!presenter_.Update(machine.video, machine.clock.Microseconds())) return;
    page_.ShowFrame(presenter_.Frame(), presenter_.Size());
    // The characters change only with the frame; most new frames are blinks.
    std::string text = ScreenText(machine);
    if (text != text_) {
      text_ = std::move(text);
      page_.ShowText(text_);
    }
  }

  void Finish(platform::Machine& machine) override {
    LetButtonsGo(machine);
    page_.SetTone(0);
  }

 private:
  void Handle(platform::Machine& machine, const PageEvent& event);
  void KeyDown(platform::Machine& machine, const PageEvent& event);
  void UpdateFlags(platform::Machine& machine, std::uint16_t modifiers);
  void LetButtonsGo(platform::Machine& machine);
  std::chrono::milliseconds IdleWait(const platform::Machine& machine) const;

  WebPage& page_;
  bool scripted_;
  bool stopping_ = false;
  bool insertOn_ = false;
  std::array<bool, 2> buttonsDown_{};
  MotionScaler mouseScaler_;
  FramePresenter presenter_;
  std::string text_;  // the screen's characters the page has
};

void WebFrontend::Handle(platform::Machine& machine, const PageEvent& event) {
  if (stopping_) return;
  using Kind = PageEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
      KeyDown(machine, event);
      return;
    case Kind::KeyUp:
      UpdateFlags(machine, event.modifiers);
      return;
    case Kind::MouseMove: {
      const auto [dx, dy] =
          mouseScaler_.Scale(event.dx, event.dy, event.shownWidth, event.shownHeight);
      if (dx != 0 || dy != 0) machine.mouse.Move(dx, dy);
      return;
    }
    case Kind::MouseButton:
      if (event.button < 0 || event.button > 1) return;
      // A release whose press the program never saw is dropped.
      if (!event.down && !buttonsDown_[event.button]) return;
      buttonsDown_[event.button] = event.down;
      machine.mouse.SetButton(event.button, event.down);
      return;
    case Kind::MouseReleased:
      LetButtonsGo(machine);
      return;
    case Kind::Stop:
      stopping_ = true;
      LetButtonsGo(machine);
      page_.SetTone(0);
      // The exit procedures still run, as after a break.
      EndAsBreak();
      return;
  }
}

void WebFrontend::KeyDown(platform::Machine& machine, const PageEvent& event) {
  UpdateFlags(machine, event.modifiers);
  const platform::KeyPress press = MapWebKey(event.code, event.key, event.modifiers);
  if (press.togglesInsert && !event.repeat) {
    insertOn_ = !insertOn_;
    UpdateFlags(machine, event.modifiers);
  }
  if (press.stroke) machine.keyboard.Push(*press.stroke);
}

void WebFrontend::UpdateFlags(platform::Machine& machine, std::uint16_t modifiers) {
  const platform::ShiftFlags state = WebShiftState(modifiers, insertOn_);
  machine.bios.SetByte(platform::bios_offset::kKeyboardFlags1, state.flags1);
  machine.bios.SetByte(platform::bios_offset::kKeyboardFlags2, state.flags2);
}

void WebFrontend::LetButtonsGo(platform::Machine& machine) {
  for (int button = 0; button < 2; ++button) {
    if (buttonsDown_[button]) machine.mouse.SetButton(button, false);
    buttonsDown_[button] = false;
  }
}

std::chrono::milliseconds WebFrontend::IdleWait(const platform::Machine& machine) const {
  const auto limit = static_cast<std::uint64_t>(std::chrono::microseconds(kPageIdleWait).count());
  const std::uint64_t turn =
      MicrosecondsToNextTurn(machine.clock.Microseconds(), presenter_.Blinking(), limit);
  return std::chrono::milliseconds((turn + 999) / 1000);
}

}  // namespace

std::unique_ptr<platform::Frontend> MakeWebFrontend(WebPage& page, int dots,
                                                    std::optional<ScriptPlayer> player) {
  const bool scripted = player.has_value();
  return std::make_unique<WebFrontend>(page, dots, std::move(player), scripted);
}

}  // namespace host
