#pragma once
// Plays a key script into a machine. Any frontend can own one: it calls the
// player when the program asks for input and when emulated time has moved.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script/capture_writer.h"
#include "host/script/key_script.h"
#include "platform/machine.h"

namespace host {

// What became of a script's actions, for the run's exit status.
struct ScriptStatus {
  int failedActions = 0;
};

class ScriptPlayer {
 public:
  // Where a failed action's line goes (without the program's name).
  using Reporter = std::function<void(const std::string& what)>;

  // Shots are drawn with cells `dots` pixels wide. Captures are written
  // behind the run, in order (CaptureWriter). A failed action (a capture that
  // cannot be written) is reported, on stderr unless ReportTo says otherwise,
  // and counted in status; the run goes on.
  explicit ScriptPlayer(std::vector<ScriptStep> steps, int dots = 9,
                        ScriptStatus* status = nullptr);
  // Waits for the captures still being written.
  ~ScriptPlayer();
  ScriptPlayer(ScriptPlayer&&) = default;
  ScriptPlayer& operator=(ScriptPlayer&&) = default;

  // Sends the lines of failed actions to reporter; an empty one restores stderr.
  void ReportTo(Reporter reporter) { reporter_ = std::move(reporter); }

  // True while a key or mouse step is still to come. Actions after the last
  // one wait for the end of the program, so a script can capture the screen
  // the program leaves behind.
  bool HasInputAhead() const;

  // The program asks for input and none is waiting: carries out the actions
  // reached, then gives the next input and stops there. When jumpTime is set,
  // a hold on {at:MS} lets the clock run up to MS at once (the program is idle).
  void InputRequested(platform::Machine& machine, bool jumpTime);

  // The clock time of a pending {at:MS} hold, if the script is held on one.
  std::optional<std::uint64_t> HeldUntilMicroseconds() const;
  // Emulated time has moved: runs the actions behind a hold that came due.
  void TimePassed(platform::Machine& machine);

  // Waits until the captures made so far are written, and reports those
  // that could not be.
  void WaitForCaptures();

  // The program has ended: the actions left run on the final screen, and
  // every capture is written; keys are dropped.
  void ProgramEnded(platform::Machine& machine);

 private:
  void RunAction(platform::Machine& machine, const ScriptStep& step);
  void RunCapture(platform::Machine& machine, const ScriptStep& step);
  void WriteCapture(const std::string& path, std::string bytes);
  void ReportFailure(const std::string& what);
  void GiveInput(platform::Machine& machine, const ScriptStep& step);
  void RunActionsUpToInput(platform::Machine& machine);

  std::vector<ScriptStep> steps_;
  int dots_ = 9;
  ScriptStatus* status_ = nullptr;
  std::size_t next_ = 0;
  std::size_t inputEnd_ = 0;  // one past the last key or mouse step
  bool busy_ = false;
  Reporter reporter_;
  std::unique_ptr<CaptureWriter> writer_;  // made for the first capture
};

}  // namespace host
