// How long the frame's opening and closing animations take in emulated time
// with the period cost of screen writes (goal: about a quarter of a second
// for a full screen), and how long they take the host.

#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "window/text_window.h"

namespace {

void FullScreenZoom(benchmark::State& state, bool open) {
  double emulatedMs = 0;
  for (auto _ : state) {
    platform::Machine machine;
    platform::CurrentMachineScope scope(machine);
    machine.SetVideoCost(platform::kPeriodVideoCost);
    auto w = window::MakeWindow(1, 1, 80, 25, 5, 5);
    w->FillWindow(0xB2, 1, 14);
    if (!open) w->ShowWindow();
    const std::uint64_t start = machine.clock.Microseconds();
    if (open) {
      w->ZoomOpen(window::kFrameBlock);
      window::Done(w);
    } else {
      window::ZoomClose(w, window::kFrameSingle);
    }
    emulatedMs = static_cast<double>(machine.clock.Microseconds() - start) / 1000.0;
  }
  state.counters["emulated_ms"] = emulatedMs;
}

void BM_ZoomOpen(benchmark::State& state) {
  FullScreenZoom(state, true);
}
void BM_ZoomClose(benchmark::State& state) {
  FullScreenZoom(state, false);
}
BENCHMARK(BM_ZoomOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomClose)->Unit(benchmark::kMicrosecond);

}  // namespace
