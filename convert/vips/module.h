#pragma once
// JPEG and GIF are decoded by libvips, whose start-up loads a hundred shared
// libraries; it lives in a module put-convert loads only for those images, so
// --version, --help and PNG, BMP and PNM images start as fast as a small tool.
// The module takes nothing from the program: it is handed a sink that judges
// the image's size and takes its rows.

#include <cstdint>
#include <span>
#include <string>

namespace put_convert {

enum class VipsFormat { Jpeg, Gif };

class VipsSink {
 public:
  // Why an image of this size, whose decoder holds `wholeBytes` a pixel when
  // it takes the image whole (0 when it streams), is not read; empty to go on.
  virtual std::string Refusal(int width, int height, double wholeBytes, VipsFormat format) = 0;
  // How many times smaller the image may be decoded each way.
  virtual int Reduction(int width, int height) = 0;
  // The size the rows come in, before the first row.
  virtual void Start(int width, int height) = 0;
  // One row, top to bottom: width * channels samples (gray, gray and alpha,
  // RGB, RGBA) of 8 or 16 bits.
  virtual void Row(int y, const std::uint8_t* samples, int channels, bool words) = 0;

 protected:
  ~VipsSink() = default;
};

// The image in a file (the path) or in memory (the bytes, when path is null).
struct VipsInput {
  const char* path = nullptr;
  std::span<const std::uint8_t> bytes;
};

struct VipsModule {
  // The image's size before any reduction, or the error line after the
  // image's name ("cannot decode the image (...)", a refusal).
  std::string (*decode)(VipsFormat format, const VipsInput& input, VipsSink& sink, int& width,
                        int& height);
};

inline constexpr const char* kVipsModuleFile = "put-convert-vips.so";
inline constexpr const char* kVipsModuleSymbol = "put_convert_vips_module";

}  // namespace put_convert
