// put-convert on a large photo: wall time and peak memory (the child's
// maximum resident set) for a 4000x3000 JPEG and PNG, made here with smooth
// shading and grain as a photo has. Then the files that cost a decoder the
// most, each about as large as put-convert accepts: a flat PNG of 64
// megapixels (a small file), and the kinds that are decoded whole (interlaced
// PNG, progressive JPEG, GIF). Goal: under 200 MB for any input.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// The images, made once and removed when the program ends.
struct Images {
  fs::path path;
  ~Images() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

fs::path MakeImages() {
  fs::path path = fs::temp_directory_path() / ("put-convert-bench-" + std::to_string(getpid()));
  fs::create_directories(path);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> grain(-12, 12);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double shade = 0.5 + 0.5 * std::sin(x / 300.0) * std::cos(y / 200.0);
      for (int c = 0; c < 3; ++c) {
        const int level = static_cast<int>(shade * (180 + 30 * c)) + grain(random);
        rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] =
            static_cast<std::uint8_t>(std::clamp(level, 0, 255));
      }
    }
  }
  stbi_write_jpg((path / "photo.jpg").c_str(), kWidth, kHeight, 3, rgb.data(), 90);
  stbi_write_png((path / "photo.png").c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3);
  rgb = {};

  std::vector<std::uint8_t> flat(16384u * 4096u, 200);
  stbi_write_png((path / "flat.png").c_str(), 16384, 4096, 1, flat.data(), 16384);
  flat = {};

  // The files only libvips writes: gray grain in three bands.
  if (VIPS_INIT("put_convert_bench") != 0) return path;
  const auto save = [&](int width, int height, const std::string& name, auto writer) {
    VipsImage* noise = nullptr;
    VipsImage* image = nullptr;
    VipsImage* rgb3 = nullptr;
    if (vips_gaussnoise(&noise, width, height, "mean", 128.0, "sigma", 40.0, nullptr) == 0 &&
        vips_cast(noise, &image, VIPS_FORMAT_UCHAR, nullptr) == 0) {
      VipsImage* bands[3] = {image, image, image};
      if (vips_bandjoin(bands, &rgb3, 3, nullptr) == 0) writer(rgb3, (path / name).string());
    }
    for (VipsImage* made : {rgb3, image, noise}) {
      if (made != nullptr) g_object_unref(made);
    }
  };
  save(8000, 5000, "interlaced.png", [](VipsImage* image, const std::string& file) {
    vips_pngsave(image, file.c_str(), "interlace", TRUE, "compression", 1, nullptr);
  });
  save(5000, 4000, "progressive.jpg", [](VipsImage* image, const std::string& file) {
    vips_jpegsave(image, file.c_str(), "interlace", TRUE, "subsample_mode",
                  VIPS_FOREIGN_SUBSAMPLE_OFF, nullptr);
  });
  save(4000, 3900, "large.gif", [](VipsImage* image, const std::string& file) {
    vips_gifsave(image, file.c_str(), nullptr);
  });
  return path;
}

const fs::path& Folder() {
  static const Images images{MakeImages()};
  return images.path;
}

struct Run {
  double seconds = 0;
  double peakMegabytes = 0;
  int status = -1;
};

Run Convert(const fs::path& image) {
  const fs::path output = Folder() / "OUT.PUT";
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    execl(PUT_CONVERT_BINARY, PUT_CONVERT_BINARY, image.c_str(), output.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void ConvertPhoto(benchmark::State& state, const char* name) {
  const fs::path image = Folder() / name;
  double peak = 0;
  for (auto _ : state) {
    const Run run = Convert(image);
    if (run.status != 0) {
      state.SkipWithError("put-convert failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMegabytes);
  }
  state.counters["peak_MB"] = peak;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(image)) / 1e6;
}

void BM_Jpeg4000x3000(benchmark::State& state) {
  ConvertPhoto(state, "photo.jpg");
}
void BM_Png4000x3000(benchmark::State& state) {
  ConvertPhoto(state, "photo.png");
}
void BM_FlatPng16384x4096(benchmark::State& state) {
  ConvertPhoto(state, "flat.png");
}
void BM_InterlacedPng8000x5000(benchmark::State& state) {
  ConvertPhoto(state, "interlaced.png");
}
void BM_ProgressiveJpeg5000x4000(benchmark::State& state) {
  ConvertPhoto(state, "progressive.jpg");
}
void BM_Gif4000x3900(benchmark::State& state) {
  ConvertPhoto(state, "large.gif");
}
BENCHMARK(BM_Jpeg4000x3000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png4000x3000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatPng16384x4096)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterlacedPng8000x5000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressiveJpeg5000x4000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif4000x3900)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
