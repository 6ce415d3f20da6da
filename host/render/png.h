#pragma once
// Rendered frames as PNG files: a text screen has at most 16 colours, so the
// image is indexed (4 bits a pixel up to 16 colours, 8 up to 256), which
// makes it small and quick to write; anything else is stored as RGB.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// The PNG of `width` x `height` pixels in the renderer's layout (R, G, B, A
// bytes in memory; alpha is ignored). Throws std::runtime_error when the
// encoder fails.
std::string EncodePng(std::span<const std::uint32_t> pixels, int width, int height);
// A PNG file's pixels in the renderer's layout (R, G, B, A bytes); empty
// when the file cannot be read as a PNG or is over 4096 pixels a side.
struct PngPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
std::optional<PngPixels> ReadPngFile(const std::string& path);

}  // namespace host
