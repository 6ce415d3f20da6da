#include "convert/image_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "convert/bmp_decoding.h"
#include "convert/fitting.h"
#include "convert/light_averaging.h"
#include "convert/module_loading.h"
#include "convert/png_decoding.h"
#include "convert/pnm_decoding.h"
#include "convert/structure_limits.h"
#include "convert/vips/module.h"
#include "files/input_file.h"
#include "files/printable_name.h"

namespace put_convert {

namespace {

enum class Format { Png, Jpeg, Gif, Bmp, Pnm, Unknown };

constexpr const char* kReadable = "PNG, JPEG, GIF, BMP or PNM";
// Some files can only be decoded whole (interlaced PNG, progressive JPEG,
// GIF): what their decoder holds at once is kept below this.
constexpr double kWholeImageBytes = 120.0 * 1024 * 1024;

Format Sniff(std::span<const std::uint8_t> start) {
  const auto startsWith = [&](std::string_view magic) {
    return start.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), start.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  };
  if (startsWith("\x89PNG\r\n\x1a\n")) return Format::Png;
  if (startsWith("\xff\xd8\xff")) return Format::Jpeg;
  if (startsWith("GIF87a") || startsWith("GIF89a")) return Format::Gif;
  if (LooksLikeBmp(start)) return Format::Bmp;
  if (LooksLikePnm(start)) return Format::Pnm;
  return Format::Unknown;
}

LoadedImage Failure(const std::string& name, const std::string& what) {
  return {std::nullopt, 0, 0, files::PrintableName(name) + ": " + what};
}

std::string TooLarge(int width, int height, long long pixels, const char* kind) {
  return "the image is " + std::to_string(width) + "x" + std::to_string(height) +
         " pixels; at most " + std::to_string(kMaxImageSide) + " a side and " +
         std::to_string(pixels / (1024 * 1024)) + " megapixels in all are read" + kind;
}

// Refuses sizes before a pixel is decoded; `wholeBytes` is what the decoder
// holds per pixel when it has to take the image whole, 0 when it streams.
std::string CheckSize(int width, int height, double wholeBytes, const char* kind) {
  if (width <= 0 || height <= 0) return "the image has no pixels";
  long long limit = kMaxImagePixels;
  if (wholeBytes > 0) {
    limit = std::min(limit, static_cast<long long>(kWholeImageBytes / wholeBytes));
  }
  const long long pixels = static_cast<long long>(width) * height;
  if (width > kMaxImageSide || height > kMaxImageSide || pixels > limit) {
    return TooLarge(width, height, limit, wholeBytes > 0 ? kind : "");
  }
  return {};
}

// --- Bitmaps, read by our own decoder ---

LoadedImage LoadBmp(const ByteReader& file, const std::string& name, float background) {
  BmpLayout layout;
  if (const std::string error = ReadBmpLayout(file, layout); !error.empty()) {
    return Failure(name, "cannot decode the image (" + error + ")");
  }
  if (const std::string error = CheckSize(layout.width, layout.height, 0, ""); !error.empty()) {
    return Failure(name, error);
  }
  LightAverager shrinker(layout.width, layout.height, background);
  const std::string error = DecodeBmp(
      file, layout, [&](int row, const std::uint8_t* rgba) { shrinker.AddRow(row, rgba, 4); });
  if (!error.empty()) return Failure(name, "cannot decode the image (" + error + ")");
  return {shrinker.Result(), layout.width, layout.height, {}};
}

// --- Netpbm images, read by our own decoder as well ---

LoadedImage LoadPnm(const ByteReader& file, const std::string& name, float background) {
  PnmLayout layout;
  if (const std::string error = ReadPnmLayout(file, layout); !error.empty()) {
    return Failure(name, "cannot decode the image (" + error + ")");
  }
  if (const std::string error = CheckSize(layout.width, layout.height, 0, ""); !error.empty()) {
    return Failure(name, error);
  }
  LightAverager shrinker(layout.width, layout.height, background);
  const std::string error = DecodePnm(file, layout, [&](int row, const std::uint16_t* samples) {
    shrinker.AddRow(row, samples, layout.channels);
  });
  if (!error.empty()) return Failure(name, "cannot decode the image (" + error + ")");
  return {shrinker.Result(), layout.width, layout.height, {}};
}

// --- PNG, by libpng ---

LoadedImage LoadPng(const ByteReader& file, const std::string& name, float background) {
  std::string refusal;
  PngShape shape;
  std::optional<LightAverager> shrinker;
  const std::string error = DecodePng(
      file,
      [&](const PngShape& found) {
        shape = found;
        const double wholeBytes = found.interlaced ? found.channels * (found.words ? 2.0 : 1.0) : 0;
        refusal = CheckSize(found.width, found.height, wholeBytes, " from an interlaced PNG");
        if (!refusal.empty()) return false;
        shrinker.emplace(found.width, found.height, background);
        return true;
      },
      [&](int y, const std::uint8_t* samples) {
        if (shape.words) {
          shrinker->AddRow(y, reinterpret_cast<const std::uint16_t*>(samples), shape.channels);
        } else {
          shrinker->AddRow(y, samples, shape.channels);
        }
      });
  if (!error.empty()) return Failure(name, "cannot decode the image (" + error + ")");
  if (!refusal.empty()) return Failure(name, refusal);
  return {shrinker->Result(), shape.width, shape.height, {}};
}

// --- JPEG and GIF, read by libvips in a module of its own ---

// Judges the size and averages the rows as the other decoders do.
class AveragingSink final : public VipsSink {
 public:
  explicit AveragingSink(float background) : background_(background) {}

  std::string Refusal(int width, int height, double wholeBytes, VipsFormat format) override {
    return CheckSize(width, height, wholeBytes,
                     format == VipsFormat::Jpeg ? " from a progressive JPEG" : " from a GIF");
  }
  int Reduction(int width, int height) override {
    return LightAverager(width, height, background_).Reduction();
  }
  void Start(int width, int height) override { shrinker_.emplace(width, height, background_); }
  void Row(int y, const std::uint8_t* samples, int channels, bool words) override {
    if (words) {
      shrinker_->AddRow(y, reinterpret_cast<const std::uint16_t*>(samples), channels);
    } else {
      shrinker_->AddRow(y, samples, channels);
    }
  }
  GrayImage Result() const { return shrinker_->Result(); }

 private:
  float background_;
  std::optional<LightAverager> shrinker_;
};

LoadedImage LoadWithVips(Format format, const VipsInput& input, const std::string& name,
                         float background) {
  std::string why;
  const auto* module = LoadModule<VipsModule>(kVipsModuleFile, kVipsModuleSymbol, why);
  if (module == nullptr) {
    return Failure(name, "cannot decode the image: JPEG and GIF are read by " +
                             std::string(kVipsModuleFile) + ", which cannot be loaded (" + why +
                             ")");
  }
  AveragingSink sink(background);
  int width = 0, height = 0;
  const std::string error = module->decode(
      format == Format::Jpeg ? VipsFormat::Jpeg : VipsFormat::Gif, input, sink, width, height);
  if (!error.empty()) return Failure(name, error);
  return {sink.Result(), width, height, {}};
}

LoadedImage Load(std::span<const std::uint8_t> start, const ByteReader& reader,
                 const VipsInput& input, const std::string& name, float background) {
  if (reader.Size() == 0) return Failure(name, "the file is empty");
  const Format format = Sniff(start);
  if (format == Format::Unknown) {
    return Failure(name, std::string("not an image that can be read: ") + kReadable);
  }
  if (format == Format::Png) {
    if (const std::string refusal = CheckPngChunks(reader); !refusal.empty()) {
      return Failure(name, refusal);
    }
  }
  if (format == Format::Jpeg) {
    if (const std::string refusal = CheckJpegScans(reader); !refusal.empty()) {
      return Failure(name, refusal);
    }
  }
  if (format == Format::Png) return LoadPng(reader, name, background);
  if (format == Format::Bmp) return LoadBmp(reader, name, background);
  if (format == Format::Pnm) return LoadPnm(reader, name, background);
  return LoadWithVips(format, input, name, background);
}

struct FdCloser {
  void operator()(int* fd) const {
    close(*fd);
    delete fd;
  }
};

// What is read from standard input or a pipe at most: 64 megapixels of 8-bit
// RGB, uncompressed, with room for a header. A larger image is read from a
// file, where nothing needs copying.
constexpr std::uint64_t kMostInputBytes = 193ULL * 1024 * 1024;

// The decoders go back and forth in their file, which a pipe cannot do, so
// standard input or a pipe is read into an unnamed temporary file first, up
// to the largest image there can be. -1 with the reason in `error` when it
// cannot be read or holds more.
int StreamCopy(int source, std::string& error) {
  std::FILE* copy = std::tmpfile();
  if (copy == nullptr) {
    error = std::string("cannot make a temporary copy: ") + std::strerror(errno);
    return -1;
  }
  char buffer[65536];
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t count = read(source, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = std::string("cannot read it: ") + std::strerror(errno);
      break;
    }
    if (count == 0) break;
    total += static_cast<std::uint64_t>(count);
    if (total > kMostInputBytes) {
      error = "holds more than " + std::to_string(kMostInputBytes / 1024 / 1024) +
              " MiB, more than any image that can be read";
      break;
    }
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(count), copy) !=
        static_cast<std::size_t>(count)) {
      error = std::string("cannot make a temporary copy: ") + std::strerror(errno);
      break;
    }
  }
  const int fd = error.empty() && std::fflush(copy) == 0 ? dup(fileno(copy)) : -1;
  std::fclose(copy);  // the duplicate keeps the unnamed file
  return fd;
}

}  // namespace

LoadedImage LoadImage(const std::string& path, float background) {
  int fd = -1;
  std::string error;
  if (path == "-") {
    fd = StreamCopy(STDIN_FILENO, error);
    if (fd < 0) return Failure(path, "standard input " + error);
  } else {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
      return Failure(path, "is a directory, not an image");
    }
    fd = files::OpenInput(path, [&path] {
      std::cerr << "put-convert: waiting for a program to write to the FIFO "
                << files::PrintableName(path) << "\n";
    });
    if (fd < 0) return Failure(path, std::string("cannot open: ") + std::strerror(errno));
    // A pipe by name (a FIFO, or a shell's <(...)) is read as standard input is.
    struct stat info {};
    if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
      const int copy = StreamCopy(fd, error);
      close(fd);
      if (copy < 0) return Failure(path, error);
      fd = copy;
    }
  }
  const std::unique_ptr<int, FdCloser> closer(new int(fd));
  const FileReader reader(fd);
  std::uint8_t start[16] = {};
  const std::size_t got = reader.ReadAt(0, start);
  // libvips opens the file anew each time, with its own position in it.
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  return Load({start, got}, reader, VipsInput{opened.c_str(), {}}, path, background);
}

LoadedImage DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                        float background) {
  const MemoryReader reader(bytes);
  return Load(bytes.first(std::min<std::size_t>(bytes.size(), 16)), reader,
              VipsInput{nullptr, bytes}, name, background);
}

}  // namespace put_convert
