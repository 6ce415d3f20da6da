#include "convert/image_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "convert/bmp_decoding.h"
#include "convert/fitting.h"
#include "convert/light_averaging.h"
#include "convert/png_decoding.h"
#include "convert/pnm_decoding.h"
#include "convert/structure_limits.h"
#include "files/input_file.h"
#include "files/printable_name.h"

namespace put_convert {

namespace {

enum class Format { Png, Jpeg, Gif, Bmp, Pnm, Unknown };

constexpr const char* kReadable = "PNG, JPEG, GIF, BMP or PNM";
// Some files can only be decoded whole (interlaced PNG, progressive JPEG,
// GIF): what their decoder holds at once is kept below this.
constexpr double kWholeImageBytes = 120.0 * 1024 * 1024;
constexpr int kStripRows = 16;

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

// --- JPEG and GIF, read by libvips ---

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using ImagePtr = std::unique_ptr<VipsImage, GObjectUnref>;
using SourcePtr = std::unique_ptr<VipsSource, GObjectUnref>;
using RegionPtr = std::unique_ptr<VipsRegion, GObjectUnref>;

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void StartVips() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (VIPS_INIT("put-convert") != 0) return;
    // One file, read top to bottom once: no cache, no worker threads, and
    // none of the loaders libvips itself marks as unsafe for untrusted files.
    vips_cache_set_max(0);
    vips_concurrency_set(1);
    vips_block_untrusted_set(TRUE);
    // A damaged file is reported once, as our own error line.
    g_log_set_handler("VIPS",
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE), Quiet,
                      nullptr);
  });
}

// The first line of what libvips said, and its error buffer cleared.
std::string VipsReason() {
  std::string reason = vips_error_buffer();
  vips_error_clear();
  reason = reason.substr(0, reason.find('\n'));
  return reason.empty() ? "damaged or unsupported data" : reason;
}

// Only the loader of the format the file's first bytes name is ever run.
ImagePtr Open(Format format, VipsSource* source, int shrink) {
  VipsImage* image = nullptr;
  const auto access = VIPS_ACCESS_SEQUENTIAL;
  const auto failOn = VIPS_FAIL_ON_ERROR;
  int result = -1;
  switch (format) {
    case Format::Jpeg:
      // Shrinking while decoding: a large photo is read at a half, a quarter
      // or an eighth of its size, much faster.
      result = vips_jpegload_source(source, &image, "access", access, "fail_on", failOn, "shrink",
                                    shrink, nullptr);
      break;
    case Format::Gif:
      result = vips_gifload_source(source, &image, "access", access, "fail_on", failOn, nullptr);
      break;
    default:
      break;
  }
  if (result != 0) {
    if (image != nullptr) g_object_unref(image);
    return nullptr;
  }
  return ImagePtr(image);
}

// Bytes per pixel the decoder holds when it has to take this file whole.
double WholeImageBytes(Format format, VipsImage* image) {
  const int bands = vips_image_get_bands(image);
  int flag = 0;
  switch (format) {
    case Format::Jpeg:
      // A progressive JPEG keeps every coefficient, two bytes for each sample.
      if (vips_image_get_typeof(image, "jpeg-multiscan") != 0 &&
          vips_image_get_int(image, "jpeg-multiscan", &flag) == 0 && flag != 0) {
        return bands * 2.0;
      }
      return 0;
    case Format::Gif:
      return 8;  // the frame it draws and the one it shows, RGBA
    default:
      return 0;
  }
}

const char* WholeKind(Format format) {
  switch (format) {
    case Format::Jpeg:
      return " from a progressive JPEG";
    case Format::Gif:
      return " from a GIF";
    default:
      return "";
  }
}

// Brings the decoded samples to gray or RGB, with or without alpha, in 8 or 16 bits.
ImagePtr Normalise(ImagePtr image) {
  if (vips_image_get_interpretation(image.get()) == VIPS_INTERPRETATION_CMYK) {
    VipsImage* rgb = nullptr;
    if (vips_colourspace(image.get(), &rgb, VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
      return nullptr;
    }
    image.reset(rgb);
  }
  const VipsBandFormat format = vips_image_get_format(image.get());
  const int bands = vips_image_get_bands(image.get());
  if ((format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT) || bands < 1 || bands > 4) {
    vips_error("put-convert", "samples of a kind that is not read");
    return nullptr;
  }
  return image;
}

LoadedImage LoadWithVips(Format format, const std::function<SourcePtr()>& makeSource,
                         const std::string& name, float background) {
  StartVips();
  SourcePtr source = makeSource();
  if (!source) return Failure(name, "cannot open: " + VipsReason());
  ImagePtr image = Open(format, source.get(), 1);
  if (!image) return Failure(name, "cannot decode the image (" + VipsReason() + ")");
  const int width = vips_image_get_width(image.get());
  const int height = vips_image_get_height(image.get());
  if (const std::string error =
          CheckSize(width, height, WholeImageBytes(format, image.get()), WholeKind(format));
      !error.empty()) {
    return Failure(name, error);
  }
  if (format == Format::Jpeg) {
    int shrink = 1;
    const int reduction = LightAverager(width, height, background).Reduction();
    while (shrink < 8 && shrink * 2 <= reduction) shrink *= 2;
    if (shrink > 1) {
      image.reset();
      source = makeSource();
      if (source) image = Open(format, source.get(), shrink);
      if (!image) return Failure(name, "cannot decode the image (" + VipsReason() + ")");
    }
  }
  image = Normalise(std::move(image));
  if (!image) return Failure(name, "cannot decode the image (" + VipsReason() + ")");

  const int decodedWidth = vips_image_get_width(image.get());
  const int decodedHeight = vips_image_get_height(image.get());
  const int bands = vips_image_get_bands(image.get());
  const bool words = vips_image_get_format(image.get()) == VIPS_FORMAT_USHORT;
  LightAverager shrinker(decodedWidth, decodedHeight, background);
  RegionPtr region(vips_region_new(image.get()));
  for (int top = 0; top < decodedHeight; top += kStripRows) {
    const VipsRect strip{0, top, decodedWidth, std::min(kStripRows, decodedHeight - top)};
    if (vips_region_prepare(region.get(), &strip) != 0) {
      return Failure(name, "cannot decode the image (" + VipsReason() + ")");
    }
    for (int y = strip.top; y < strip.top + strip.height; ++y) {
      const VipsPel* row = VIPS_REGION_ADDR(region.get(), 0, y);
      if (words) {
        shrinker.AddRow(y, reinterpret_cast<const std::uint16_t*>(row), bands);
      } else {
        shrinker.AddRow(y, reinterpret_cast<const std::uint8_t*>(row), bands);
      }
    }
  }
  return {shrinker.Result(), width, height, {}};
}

LoadedImage Load(std::span<const std::uint8_t> start, const ByteReader& reader,
                 const std::function<SourcePtr()>& makeSource, const std::string& name,
                 float background) {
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
  return LoadWithVips(format, makeSource, name, background);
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
  return Load(
      {start, got}, reader,
      [&opened] { return SourcePtr(vips_source_new_from_file(opened.c_str())); }, path, background);
}

LoadedImage DecodeImage(std::span<const std::uint8_t> bytes, const std::string& name,
                        float background) {
  const MemoryReader reader(bytes);
  return Load(
      bytes.first(std::min<std::size_t>(bytes.size(), 16)), reader,
      [bytes] { return SourcePtr(vips_source_new_from_memory(bytes.data(), bytes.size())); }, name,
      background);
}

}  // namespace put_convert
