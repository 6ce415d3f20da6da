#include "host/render/screen_png.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/render/indexed_png.h"
#include "host/render/renderer.h"

namespace host {

std::string EncodeScreenPng(const platform::VideoAdapter& video, std::uint64_t microseconds,
                            int dots) {
  // Each colour shown once, in the order of the colours' numbers: two
  // numbers the palette makes one colour share an index.
  const std::uint16_t shown = ColoursShown(video, microseconds, dots);
  std::vector<platform::Rgb> palette;
  std::array<std::uint8_t, 16> indexOf{};
  for (int number = 0; number < 16; ++number) {
    if ((shown & (1u << number)) == 0) continue;
    const platform::Rgb colour = video.Colour(number);
    const auto same = std::find(palette.begin(), palette.end(), colour);
    indexOf[number] = static_cast<std::uint8_t>(same - palette.begin());
    if (same == palette.end()) palette.push_back(colour);
  }
  if (palette.empty()) palette.push_back(video.Colour(0));

  // Kept between shots: a run may take many.
  static thread_local std::vector<std::uint8_t> pixels;
  const FrameSize size = RenderedSize(dots);
  pixels.resize(static_cast<std::size_t>(size.width) * size.height);
  RenderScreenIndexed(video, microseconds, dots, pixels, indexOf);
  return EncodeIndexedPng(pixels, size.width, size.height, palette);
}

}  // namespace host
