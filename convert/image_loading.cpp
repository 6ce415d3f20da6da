#include "convert/image_loading.h"

#include <stb/stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "convert/srgb.h"

namespace put_convert {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct StbFree {
  void operator()(void* pixels) const { stbi_image_free(pixels); }
};

// Rec. 709 weights, valid for light, not for encoded levels.
float Luminance(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// Decoded samples of either depth as linear light through one table.
template <typename Sample>
GrayImage ToLinear(const Sample* pixels, int width, int height, int channels,
                   const std::vector<float>& toLinear, float maxSample, float background) {
  GrayImage image{width, height, {}};
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.linear.resize(count);
  const bool hasAlpha = channels == 2 || channels == 4;
  const bool colour = channels >= 3;
  for (std::size_t i = 0; i < count; ++i) {
    const Sample* p = pixels + i * static_cast<std::size_t>(channels);
    const float light =
        colour ? Luminance(toLinear[p[0]], toLinear[p[1]], toLinear[p[2]]) : toLinear[p[0]];
    const float alpha = hasAlpha ? static_cast<float>(p[channels - 1]) / maxSample : 1.0f;
    image.linear[i] = alpha * light + (1.0f - alpha) * background;
  }
  return image;
}

std::vector<float> LinearTable(std::size_t levels) {
  std::vector<float> table(levels);
  const float top = static_cast<float>(levels - 1);
  for (std::size_t level = 0; level < levels; ++level) {
    table[level] = SrgbToLinear(static_cast<float>(level) / top);
  }
  return table;
}

LoadedImage Failure(const std::string& path, const std::string& what) {
  return {std::nullopt, path + ": " + what};
}

std::string StbReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? reason : "unknown reason";
}

LoadedImage Decode(std::FILE* file, const std::string& path, float background) {
  const bool deep = stbi_is_16_bit_from_file(file) != 0;
  int width = 0, height = 0, channels = 0;
  if (deep) {
    std::unique_ptr<stbi_us, StbFree> pixels(
        stbi_load_from_file_16(file, &width, &height, &channels, 0));
    if (!pixels) return Failure(path, "cannot decode the image (" + StbReason() + ")");
    return {
        ToLinear(pixels.get(), width, height, channels, LinearTable(65536), 65535.0f, background),
        {}};
  }
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_file(file, &width, &height, &channels, 0));
  if (!pixels) return Failure(path, "cannot decode the image (" + StbReason() + ")");
  return {ToLinear(pixels.get(), width, height, channels, LinearTable(256), 255.0f, background),
          {}};
}

// The decoders go back and forth in their file, which a pipe cannot do, so
// standard input is read into an unnamed temporary file first.
FileHandle StandardInputCopy() {
  FileHandle copy(std::tmpfile());
  if (!copy) return nullptr;
  char buffer[65536];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    if (std::fwrite(buffer, 1, count, copy.get()) != count) return nullptr;
  }
  if (std::ferror(stdin) || std::fflush(copy.get()) != 0) return nullptr;
  std::rewind(copy.get());
  return copy;
}

}  // namespace

LoadedImage LoadImage(const std::string& path, float background) {
  FileHandle file;
  if (path == "-") {
    file = StandardInputCopy();
    if (!file)
      return Failure(path, std::string("cannot read standard input: ") + std::strerror(errno));
  } else {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
      return Failure(path, "is a directory, not an image");
    file.reset(std::fopen(path.c_str(), "rb"));
    if (!file) return Failure(path, std::string("cannot open: ") + std::strerror(errno));
  }
  if (std::fgetc(file.get()) == EOF) return Failure(path, "the file is empty");
  std::rewind(file.get());

  int width = 0, height = 0, channels = 0;
  if (stbi_info_from_file(file.get(), &width, &height, &channels) == 0) {
    return Failure(
        path, "not an image that can be read: PNG, JPEG, GIF, BMP or PNM (" + StbReason() + ")");
  }
  if (width <= 0 || height <= 0) return Failure(path, "the image has no pixels");
  if (width > kMaxImageSide || height > kMaxImageSide ||
      static_cast<long long>(width) * height > kMaxImagePixels) {
    return Failure(path, "the image is " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels; at most " + std::to_string(kMaxImageSide) +
                             " a side and 64 megapixels in all are read");
  }
  return Decode(file.get(), path, background);
}

}  // namespace put_convert
