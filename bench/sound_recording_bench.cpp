// Recording the speaker into a WAV file. The samples stream to the file as
// the speaker changes, so the memory a run takes stays flat however long it
// is: the peak resident size after hours of emulated sound is printed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "host/sound_recorder.h"

namespace {

// One beep of 100 ms every second, as an alert's run of beeps might go on.
void RecordHours(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("pt-sound-bench-" + std::to_string(::getpid()) + ".wav"))
                               .string();
  const auto seconds = static_cast<std::uint64_t>(state.range(0)) * 3600;
  for (auto _ : state) {
    host::SoundRecorder recorder(path);
    for (std::uint64_t s = 0; s < seconds; ++s) {
      recorder.SpeakerChanged({s * 1'000'000, 880});
      recorder.SpeakerChanged({s * 1'000'000 + 100'000, 0});
    }
    recorder.Finish(seconds * 1'000'000);
  }
  const auto fileBytes = std::filesystem::file_size(path);
  std::remove(path.c_str());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetLabel(std::to_string(state.range(0)) + " h of emulated sound");
}
BENCHMARK(RecordHours)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
