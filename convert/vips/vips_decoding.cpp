// The module that decodes JPEG and GIF with libvips (convert/vips/module.h).

#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "convert/vips/module.h"

namespace put_convert {

namespace {

constexpr int kStripRows = 16;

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

std::string CannotDecode() {
  return "cannot decode the image (" + VipsReason() + ")";
}

// libvips opens a file anew each time, with its own position in it.
SourcePtr MakeSource(const VipsInput& input) {
  if (input.path != nullptr) return SourcePtr(vips_source_new_from_file(input.path));
  return SourcePtr(vips_source_new_from_memory(input.bytes.data(), input.bytes.size()));
}

// Only the loader of the format the file's first bytes name is ever run.
ImagePtr Open(VipsFormat format, VipsSource* source, int shrink) {
  VipsImage* image = nullptr;
  const auto access = VIPS_ACCESS_SEQUENTIAL;
  const auto failOn = VIPS_FAIL_ON_ERROR;
  int result = -1;
  switch (format) {
    case VipsFormat::Jpeg:
      // Shrinking while decoding: a large photo is read at a half, a quarter
      // or an eighth of its size, much faster.
      result = vips_jpegload_source(source, &image, "access", access, "fail_on", failOn, "shrink",
                                    shrink, nullptr);
      break;
    case VipsFormat::Gif:
      result = vips_gifload_source(source, &image, "access", access, "fail_on", failOn, nullptr);
      break;
  }
  if (result != 0) {
    if (image != nullptr) g_object_unref(image);
    return nullptr;
  }
  return ImagePtr(image);
}

// Bytes per pixel the decoder holds when it has to take this file whole.
double WholeImageBytes(VipsFormat format, VipsImage* image) {
  const int bands = vips_image_get_bands(image);
  int flag = 0;
  switch (format) {
    case VipsFormat::Jpeg:
      // A progressive JPEG keeps every coefficient, two bytes for each sample.
      if (vips_image_get_typeof(image, "jpeg-multiscan") != 0 &&
          vips_image_get_int(image, "jpeg-multiscan", &flag) == 0 && flag != 0) {
        return bands * 2.0;
      }
      return 0;
    case VipsFormat::Gif:
      return 8;  // the frame it draws and the one it shows, RGBA
  }
  return 0;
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

std::string Decode(VipsFormat format, const VipsInput& input, VipsSink& sink, int& width,
                   int& height) {
  StartVips();
  SourcePtr source = MakeSource(input);
  if (!source) return "cannot open: " + VipsReason();
  ImagePtr image = Open(format, source.get(), 1);
  if (!image) return CannotDecode();
  width = vips_image_get_width(image.get());
  height = vips_image_get_height(image.get());
  if (std::string refusal =
          sink.Refusal(width, height, WholeImageBytes(format, image.get()), format);
      !refusal.empty()) {
    return refusal;
  }
  if (format == VipsFormat::Jpeg) {
    int shrink = 1;
    const int reduction = sink.Reduction(width, height);
    while (shrink < 8 && shrink * 2 <= reduction) shrink *= 2;
    if (shrink > 1) {
      image.reset();
      source = MakeSource(input);
      if (source) image = Open(format, source.get(), shrink);
      if (!image) return CannotDecode();
    }
  }
  image = Normalise(std::move(image));
  if (!image) return CannotDecode();

  const int decodedWidth = vips_image_get_width(image.get());
  const int decodedHeight = vips_image_get_height(image.get());
  const int bands = vips_image_get_bands(image.get());
  const bool words = vips_image_get_format(image.get()) == VIPS_FORMAT_USHORT;
  sink.Start(decodedWidth, decodedHeight);
  RegionPtr region(vips_region_new(image.get()));
  for (int top = 0; top < decodedHeight; top += kStripRows) {
    const VipsRect strip{0, top, decodedWidth, std::min(kStripRows, decodedHeight - top)};
    if (vips_region_prepare(region.get(), &strip) != 0) return CannotDecode();
    for (int y = strip.top; y < strip.top + strip.height; ++y) {
      sink.Row(y, VIPS_REGION_ADDR(region.get(), 0, y), bands, words);
    }
  }
  return {};
}

}  // namespace

}  // namespace put_convert

extern "C" {
// The module's one entry, found by name (kVipsModuleSymbol).
__attribute__((visibility("default"))) extern const put_convert::VipsModule put_convert_vips_module;
const put_convert::VipsModule put_convert_vips_module{&put_convert::Decode};
}
