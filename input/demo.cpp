#include "input/demo.h"

#include <string>

#include "input/demo_reports.h"
#include "input/key_source.h"
#include "platform/machine.h"

namespace input {

namespace {

constexpr std::uint8_t kCtrlC = 3;
constexpr int kPausesInWaitAnyKey = 5;

// A short read, the end of the file included, is a failure.
std::uint8_t ReadRecord(DefState& state) {
  std::uint8_t record = 0;
  state.DemoFile.BlockRead(&record, 1, nullptr);
  if (state.DemoFile.IOResult() != platform::io_result::kOk) ReadReport();
  return record;
}

void DiscardWaitingKeys(platform::Console& console) {
  while (console.KeyPressed()) console.ReadKey();
}

}  // namespace

void StartRecording(std::string_view name) {
  DefState& state = InputState();
  state.DemoFileName = name;
  state.DemoFile.Assign(state.DemoFileName);
  state.DemoFile.Rewrite();
  if (state.DemoFile.IOResult() != platform::io_result::kOk) CreateReport();
  state.DemoMode = kRecordingMode;
}

void StartPlayback(std::string_view name) {
  DefState& state = InputState();
  state.DemoFileName = name;
  state.DemoFile.Assign(state.DemoFileName);
  state.DemoFile.Reset();
  if (state.DemoFile.IOResult() != platform::io_result::kOk) OpenReport();
  state.DemoMode = kPlaybackMode;
}

// Each record goes out with its own unbuffered write, so however the run ends
// the file holds every record made before.
void RecordByte(std::uint8_t record) {
  DefState& state = InputState();
  state.DemoFile.BlockWrite(&record, 1);
  if (state.DemoFile.IOResult() != platform::io_result::kOk) WriteReport();
}

std::uint8_t PlaybackGetKey() {
  DefState& state = InputState();
  platform::Machine& machine = platform::CurrentMachine();
  platform::Console& console = machine.console;
  if (console.KeyPressed()) {
    const std::uint8_t typed = console.ReadKey();
    // An extended key goes as a pair, so a scan code of 3 cannot pass for Ctrl-C.
    if (typed == 0 && console.KeyPressed()) {
      console.ReadKey();
    } else if (typed == kCtrlC) {
      AbortReport();
    }
  }
  const std::uint8_t record = ReadRecord(state);
  machine.Delay(state.PlaybackDelay);
  return record;
}

bool PlaybackKeyWaiting() {
  const std::uint8_t record = ReadRecord(InputState());
  if (record > 1) SyncReport(record);
  return record == 1;
}

void WaitAnyKey() {
  platform::Machine& machine = platform::CurrentMachine();
  const DefState& state = InputState();
  if (state.DemoMode == kPlaybackMode) {
    for (int i = 0; i < kPausesInWaitAnyKey; ++i) machine.Delay(state.PlaybackDelay);
    return;
  }
  platform::Console& console = machine.console;
  DiscardWaitingKeys(console);
  console.ReadKey();
  // The scan code of an extended key, and anything typed with it.
  DiscardWaitingKeys(console);
}

}  // namespace input
