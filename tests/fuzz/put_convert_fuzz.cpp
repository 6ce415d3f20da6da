// put-convert: an image of any bytes is decoded, fitted, toned, dithered in
// every way and encoded as a picture file. Decoding gives an image or one error
// line; the picture always fits the program's limits.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "convert/dithering.h"
#include "convert/fitting.h"
#include "convert/image_loading.h"
#include "convert/picture_file.h"
#include "convert/picture_making.h"
#include "convert/preview.h"
#include "convert/scaling.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace put_convert;
  const LoadedImage loaded = DecodeImage({data, size}, "fuzz", 0.0f);
  Check(loaded.image.has_value() == loaded.error.empty());
  if (!loaded.image) return 0;
  const GrayImage& image = *loaded.image;
  Check(image.width >= 1 && image.height >= 1 && image.width <= loaded.width &&
        image.height <= loaded.height);
  for (const float light : image.linear) Check(light >= -0.001f && light <= 1.001f);

  const Fit fit = ChooseSize({loaded.width, loaded.height}, FitRequest{});
  Check(fit.size.has_value());
  const GrayImage scaled = ScaleByArea(image, fit.size->width, fit.size->height);
  for (const Dither dither :
       {Dither::FloydSteinberg, Dither::Atkinson, Dither::Ordered, Dither::None}) {
    // The default tone, and every control at once.
    Bitmap bitmap = MakeBitmap(scaled, dither, 128, {});
    Check(bitmap.width == scaled.width && bitmap.height == scaled.height);
    bitmap = MakeBitmap(scaled, dither, 128,
                        {.levels = true, .contrast = 3, .gamma = 0.3f, .invert = Invert::Yes});
    const std::vector<std::uint8_t> bytes = EncodePicture(bitmap);
    Check(bytes.size() <= 4100);
    Check(CellColumns(bitmap.width) * CellRows(bitmap.height) <= kMaxCells);
    static_cast<void>(PreviewText(bitmap, PreviewStyle::Quadrants, {80, 22}));
  }
  return 0;
}
