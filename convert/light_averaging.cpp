#include "convert/light_averaging.h"

#include <algorithm>

#include "convert/fitting.h"
#include "convert/srgb.h"

namespace put_convert {

namespace {

// Twice the largest picture each way survives the averaging on the way in,
// so the final resize still has detail to average.
constexpr int kKeepWidth = 2 * kWindowColumns * kCellWidth;
constexpr int kKeepHeight = 2 * kWindowRows * kCellHeight;

// Rec. 709 weights, valid for light, not for encoded levels.
float Luminance(float r, float g, float b) {
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

const std::vector<float>& LinearTable(std::size_t levels) {
  static const auto make = [](std::size_t count) {
    std::vector<float> table(count);
    const float top = static_cast<float>(count - 1);
    for (std::size_t level = 0; level < count; ++level) {
      table[level] = SrgbToLinear(static_cast<float>(level) / top);
    }
    return table;
  };
  static const std::vector<float> bytes = make(256);
  if (levels == 256) return bytes;
  static const std::vector<float> words = make(65536);
  return words;
}

}  // namespace

LightAverager::LightAverager(int width, int height, float background)
    : width_(width),
      height_(height),
      boxWidth_(std::max(1, width / kKeepWidth)),
      boxHeight_(std::max(1, height / kKeepHeight)),
      outWidth_((width + boxWidth_ - 1) / boxWidth_),
      outHeight_((height + boxHeight_ - 1) / boxHeight_),
      background_(background),
      sums_(static_cast<std::size_t>(outWidth_) * outHeight_, 0.0) {}

void LightAverager::AddRow(int y, const std::uint8_t* samples, int channels) {
  Add(y, samples, channels);
}

void LightAverager::AddRow(int y, const std::uint16_t* samples, int channels) {
  Add(y, samples, channels);
}

template <typename Sample>
void LightAverager::Add(int y, const Sample* samples, int channels) {
  if (y < 0 || y >= height_) return;
  const std::vector<float>& toLinear = LinearTable(sizeof(Sample) == 1 ? 256 : 65536);
  const float maxSample = sizeof(Sample) == 1 ? 255.0f : 65535.0f;
  const bool hasAlpha = channels == 2 || channels == 4;
  const bool colour = channels >= 3;
  double* sums = &sums_[static_cast<std::size_t>(y / boxHeight_) * outWidth_];
  for (int x = 0; x < width_; ++x) {
    const Sample* p = samples + static_cast<std::size_t>(x) * channels;
    const float light =
        colour ? Luminance(toLinear[p[0]], toLinear[p[1]], toLinear[p[2]]) : toLinear[p[0]];
    const float alpha = hasAlpha ? static_cast<float>(p[channels - 1]) / maxSample : 1.0f;
    sums[x / boxWidth_] += alpha * light + (1.0f - alpha) * background_;
  }
}

GrayImage LightAverager::Result() const {
  GrayImage image{outWidth_, outHeight_, {}};
  image.linear.resize(sums_.size());
  for (int oy = 0; oy < outHeight_; ++oy) {
    const int rows = std::min(boxHeight_, height_ - oy * boxHeight_);
    for (int ox = 0; ox < outWidth_; ++ox) {
      const int columns = std::min(boxWidth_, width_ - ox * boxWidth_);
      const std::size_t i = static_cast<std::size_t>(oy) * outWidth_ + ox;
      image.linear[i] = static_cast<float>(sums_[i] / (rows * columns));
    }
  }
  return image;
}

int LightAverager::Reduction() const {
  return std::min(boxWidth_, boxHeight_);
}

}  // namespace put_convert
