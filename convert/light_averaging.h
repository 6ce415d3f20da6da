#pragma once
// An image's pixels as light: colours to luminance in linear light, alpha
// over a background, and large images averaged into boxes of whole pixels as
// their rows arrive, so what is kept stays small whatever the image's size.
// Both put-convert and the web page read images through this.

#include <cstdint>
#include <vector>

#include "convert/gray_image.h"

namespace put_convert {

class LightAverager {
 public:
  // background: the light that shows through where the image is transparent.
  LightAverager(int width, int height, float background);

  // One row of samples, `channels` a pixel (gray, gray and alpha, RGB, RGBA),
  // 8 or 16 bits a sample, sRGB-encoded; rows may come in any order.
  void AddRow(int y, const std::uint8_t* samples, int channels);
  void AddRow(int y, const std::uint16_t* samples, int channels);

  GrayImage Result() const;

  // How many times smaller the image may be decoded each way and still
  // leave whole pixels to average.
  int Reduction() const;

 private:
  template <typename Sample>
  void Add(int y, const Sample* samples, int channels);

  int width_, height_, boxWidth_, boxHeight_, outWidth_, outHeight_;
  float background_;
  std::vector<double> sums_;
};

}  // namespace put_convert
