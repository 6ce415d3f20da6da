#include "convert/scaling.h"

#include <algorithm>
#include <cmath>

namespace put_convert {

namespace {

struct Tap {
  int index = 0;
  float weight = 0;
};

// For each of `to` target pixels, the source pixels under it and their shares.
std::vector<std::vector<Tap>> AreaTaps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int target = 0; target < to; ++target) {
    const double begin = target * step;
    const double end = begin + step;
    const int first = static_cast<int>(std::floor(begin));
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int source = first; source <= last; ++source) {
      const double overlap =
          std::min(end, source + 1.0) - std::max(begin, static_cast<double>(source));
      if (overlap > 0) {
        taps[static_cast<std::size_t>(target)].push_back(
            {source, static_cast<float>(overlap / step)});
      }
    }
  }
  return taps;
}

GrayImage ScaleRows(const GrayImage& image, int width) {
  const auto taps = AreaTaps(image.width, width);
  GrayImage out{width, image.height,
                std::vector<float>(static_cast<std::size_t>(width) * image.height)};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (const Tap& tap : taps[static_cast<std::size_t>(x)])
        sum += tap.weight * image.At(tap.index, y);
      out.linear[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  return out;
}

GrayImage ScaleColumns(const GrayImage& image, int height) {
  const auto taps = AreaTaps(image.height, height);
  GrayImage out{image.width, height,
                std::vector<float>(static_cast<std::size_t>(image.width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      float sum = 0;
      for (const Tap& tap : taps[static_cast<std::size_t>(y)])
        sum += tap.weight * image.At(x, tap.index);
      out.linear[static_cast<std::size_t>(y) * image.width + x] = sum;
    }
  }
  return out;
}

}  // namespace

GrayImage ScaleByArea(const GrayImage& image, int width, int height) {
  return ScaleColumns(ScaleRows(image, width), height);
}

}  // namespace put_convert
