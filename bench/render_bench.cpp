// Full-frame rendering of a busy screen: every cell different, blinking
// cells and the cursor on, as a window frontend would draw each frame; next
// to it a plain copy of the frame, and the frame encoded as a {shot} PNG.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/render/png.h"
#include "host/render/renderer.h"
#include "host/render/screen_png.h"
#include "platform/machine.h"

namespace {

void FillScreen(platform::Machine& machine) {
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      const int n = row * platform::kScreenColumns + column;
      const auto code = static_cast<std::uint8_t>(n * 7);
      const auto attribute = static_cast<std::uint8_t>(n * 13 + 1);
      machine.WriteTextCell(column, row, static_cast<std::uint16_t>(attribute << 8 | code));
    }
  }
  machine.video.SetMapSelect(0x04);
  machine.video.SetCursor(10, 10);
}

void RenderFrames(benchmark::State& state) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  FillScreen(machine);
  const int dots = static_cast<int>(state.range(0));
  const host::FrameSize size = host::RenderedSize(dots);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
  std::uint64_t microseconds = 0;
  for (auto _ : state) {
    host::RenderScreen(machine.video, microseconds, dots, pixels);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
    microseconds += 14'286;  // one 70 Hz frame
  }
  state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) +
                 ", time per frame");
}

BENCHMARK(RenderFrames)->Arg(9)->Arg(8)->Unit(benchmark::kMillisecond);

// The floor for rendering: copying a frame's worth of pixels.
void CopyFrames(benchmark::State& state) {
  const host::FrameSize size = host::RenderedSize(9);
  std::vector<std::uint32_t> from(static_cast<std::size_t>(size.width) * size.height, 7), to(from);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("memcpy of a 720x400 frame");
}

BENCHMARK(CopyFrames)->Unit(benchmark::kMillisecond);

void EncodeShots(benchmark::State& state) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  FillScreen(machine);
  const host::FrameSize size = host::RenderedSize(9);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
  host::RenderScreen(machine.video, 0, 9, pixels);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = host::EncodePng(pixels, size.width, size.height);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.SetLabel("PNG of the busy screen, " + std::to_string(bytes) + " bytes");
}

BENCHMARK(EncodeShots)->Unit(benchmark::kMillisecond);

// What a {shot} does: the frame drawn straight as the PNG's indices.
void DrawAndEncodeShots(benchmark::State& state) {
  platform::Machine machine;
  platform::CurrentMachineScope scope(machine);
  FillScreen(machine);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = host::EncodeScreenPng(machine.video, 0, 9);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.SetLabel("drawn and encoded, " + std::to_string(bytes) + " bytes");
}

BENCHMARK(DrawAndEncodeShots)->Unit(benchmark::kMillisecond);

}  // namespace
