#include "host/script/player.h"

#include <iostream>
#include <memory>
#include <stdexcept>

#include "host/render/screen_png.h"
#include "host/script/screen_capture.h"
#include "host/script/vga_state.h"

namespace host {

using Kind = ScriptStep::Kind;

namespace {
// Marks the player busy for a scope; a program that ends inside the scope
// (a break during a {wait}) must not leave it busy.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};
}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptStep> steps, int dots, ScriptStatus* status)
    : steps_(std::move(steps)), dots_(dots), status_(status) {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].IsInput()) inputEnd_ = i + 1;
  }
}

ScriptPlayer::~ScriptPlayer() {
  WaitForCaptures();
}

void ScriptPlayer::RunAction(platform::Machine& machine, const ScriptStep& step) {
  try {
    RunCapture(machine, step);
  } catch (const std::exception& error) {
    ReportFailure(error.what());
  }
  if (writer_) {
    for (const std::string& failure : writer_->TakeFailures()) ReportFailure(failure);
  }
}

void ScriptPlayer::RunCapture(platform::Machine& machine, const ScriptStep& step) {
  switch (step.kind) {
    case Kind::Dump:
      WriteCapture(step.path, ScreenDump(machine));
      break;
    case Kind::Text:
      WriteCapture(step.path, ScreenText(machine));
      break;
    case Kind::Shot:
      WriteCapture(step.path, EncodeScreenPng(machine.video, machine.clock.Microseconds(), dots_));
      break;
    case Kind::Vga:
      WriteCapture(step.path, VgaStateJson(machine.video));
      break;
    case Kind::Type:
      for (const auto& key : step.keys) machine.keyboard.Push(key);
      break;
    default:
      break;
  }
}

void ScriptPlayer::WriteCapture(const std::string& path, std::string bytes) {
  if (!writer_) writer_ = std::make_unique<CaptureWriter>();
  writer_->Write(path, std::move(bytes));
}

void ScriptPlayer::WaitForCaptures() {
  if (!writer_) return;
  writer_->Finish();
  for (const std::string& failure : writer_->TakeFailures()) ReportFailure(failure);
}

void ScriptPlayer::ReportFailure(const std::string& what) {
  if (reporter_) {
    reporter_(what);
  } else {
    std::cerr << "picture-test: " << what << "\n";
  }
  if (status_ != nullptr) ++status_->failedActions;
}

void ScriptPlayer::GiveInput(platform::Machine& machine, const ScriptStep& step) {
  switch (step.kind) {
    case Kind::Key:
      machine.keyboard.Push(step.key);
      break;
    case Kind::Move:
      machine.mouse.Move(step.dx, step.dy);
      break;
    case Kind::Button:
      machine.mouse.SetButton(step.button, step.down);
      break;
    default:
      break;
  }
}

bool ScriptPlayer::HasInputAhead() const {
  return next_ < inputEnd_;
}

void ScriptPlayer::InputRequested(platform::Machine& machine, bool jumpTime) {
  if (busy_ || !HasInputAhead()) return;
  const BusyScope busy(busy_);
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
    if (step.kind == Kind::At) {
      const std::uint64_t due = step.milliseconds * 1000;
      if (machine.clock.Microseconds() < due) {
        if (!jumpTime) break;
        machine.Elapse(due - machine.clock.Microseconds());
      }
      ++next_;
      continue;
    }
    ++next_;
    if (step.kind == Kind::Wait) {
      machine.Elapse(step.milliseconds * 1000);
    } else if (step.IsInput()) {
      GiveInput(machine, step);
      break;
    } else {
      RunAction(machine, step);
    }
  }
}

std::optional<std::uint64_t> ScriptPlayer::HeldUntilMicroseconds() const {
  if (busy_ || next_ >= steps_.size() || steps_[next_].kind != Kind::At) return std::nullopt;
  return steps_[next_].milliseconds * 1000;
}

void ScriptPlayer::RunActionsUpToInput(platform::Machine& machine) {
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
    if (step.IsInput() || step.kind == Kind::At || step.kind == Kind::Wait) break;
    RunAction(machine, step);
    ++next_;
  }
}

void ScriptPlayer::TimePassed(platform::Machine& machine) {
  const auto held = HeldUntilMicroseconds();
  if (!held || machine.clock.Microseconds() < *held) return;
  const BusyScope busy(busy_);
  ++next_;
  RunActionsUpToInput(machine);
}

void ScriptPlayer::ProgramEnded(platform::Machine& machine) {
  for (; next_ < steps_.size(); ++next_) {
    const ScriptStep& step = steps_[next_];
    if (!step.IsInput()) RunAction(machine, step);
  }
  WaitForCaptures();
}

}  // namespace host
