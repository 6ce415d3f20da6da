#pragma once
// Rendered frames as PNG files: a text screen has at most 16 colours, so the
// image is indexed (4 bits a pixel up to 16 colours, 8 up to 256), which
// makes it small and quick to write; anything else is stored as RGB.

#include <cstdint>
#include <span>
#include <string>

namespace host {

// The PNG of `width` x `height` pixels in the renderer's layout (R, G, B, A
// bytes in memory; alpha is ignored). Throws std::runtime_error when the
// encoder fails.
std::string EncodePng(std::span<const std::uint32_t> pixels, int width, int height);

}  // namespace host
