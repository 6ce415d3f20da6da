// How close put-convert's pictures come to their images, set against
// ImageMagick and chafa. A fixed set of images is made here: the scene
// renderer's three photos (tools/render_scenes.py), a foggy high-key,
// low-contrast copy of the hills, line art, a dark logo on white and text in
// the picture font. Each is reduced to a picture's size in linear light and
// then given to every method at exactly that size, so that they differ only in
// which pixels they light.
//
// The tone they are all measured against is the one put-convert's default
// gives the image (levels stretched; a dark mark on a light background
// turned round), so the figures show how well each method draws that tone;
// each image's line says how far it moved from the image's own.
//
// The error is in the tone the eye sees from where one sits: the picture and
// the image both blurred at the screen's geometry (pixels 1.2 times as tall as
// wide) by a Gaussian of 1.5 and of 3 pixels, the mean absolute difference in
// linear light. SSIM on the 1.5-pixel blurs (sRGB-encoded, as the eye compares
// them) sees what the mean hides: edges, thin lines and letters.
//
//   put_convert_quality_bench [--keep=DIR]   DIR: the images and pictures as PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/gray_image.h"
#include "convert/image_loading.h"
#include "convert/scaling.h"
#include "convert/srgb.h"
#include "convert/tone.h"

namespace {

namespace fs = std::filesystem;
using put_convert::Bitmap;
using put_convert::GrayImage;

constexpr double kPixelAspect = 1.2;  // the program's screen on a 4:3 monitor

// ---- The images ----------------------------------------------------------

// The picture-size image every method is given, and where it came from.
struct TestImage {
  std::string name;
  fs::path source;  // the full-size image file
  int width = 0, height = 0;
};

const unsigned char kFont[256][16] = {
#include "picture/builtin_font_glyphs.inc"
};

// An image in sRGB levels 0..1, drawn at full size.
struct Canvas {
  int width, height;
  std::vector<float> level;
  Canvas(int w, int h, float fill)
      : width(w), height(h), level(static_cast<std::size_t>(w) * h, fill) {}
  void Set(int x, int y, float v) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      level[static_cast<std::size_t>(y) * width + x] = v;
  }
  void Save(const fs::path& path) const {
    std::vector<std::uint8_t> bytes(level.size());
    for (std::size_t i = 0; i < level.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(level[i], 0.0f, 1.0f) * 255));
    stbi_write_png(path.c_str(), width, height, 1, bytes.data(), width);
  }
};

// Circles, rays and a fine hatching, in lines a picture pixel or two wide.
Canvas LineArt() {
  Canvas c(896, 576, 1.0f);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double dx = x - 300.0, dy = y - 290.0;
      const double r = std::hypot(dx, dy);
      const bool ring = std::fmod(r, 60.0) < 5.0 && r < 260;
      const double angle = std::atan2(dy, dx) * 12 / M_PI;
      const bool ray =
          r > 40 && r < 250 && std::abs(angle - std::round(angle)) * r * M_PI / 12 < 2.5;
      const bool hatch = x > 620 && x < 860 && y > 60 && y < 520 &&
                         (std::abs((x + y) % 24 - 12) < 2 || (y > 300 && (x - y + 2400) % 16 < 4));
      if (ring || ray || hatch) c.Set(x, y, 0.0f);
    }
  }
  return c;
}

// A bold dark mark on white: a ring, a bar through it and a dot.
Canvas Logo() {
  Canvas c(896, 576, 1.0f);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const double r = std::hypot(x - 448.0, y - 288.0);
      const bool ring = r > 150 && r < 215;
      const bool bar = std::abs(y - 288) < 34 && x > 250 && x < 760;
      const bool dot = std::hypot(x - 448.0, y - 288.0 + 110) < 40;
      if (ring || bar || dot) c.Set(x, y, 0.08f);
    }
  }
  return c;
}

// Dark text on white in the picture font, a font pixel three quarters of a
// picture pixel, so that letters fall between pixels as a photographed page does.
Canvas Text() {
  Canvas c(896, 576, 1.0f);
  const char* const lines[] = {"The quick brown fox",  "jumps over the lazy",
                               "dog. 0123456789 +-*/", "ABCDEFGHIJKLMNOPQRST",
                               "abcdefghijklmnopqrst", "(see page 42, note 7)",
                               "Sum: 1,024.50 = OK!",  "[ warm ] { cold } <>"};
  int row = 0;
  for (const char* line : lines) {
    for (int i = 0; line[i] != 0; ++i) {
      const auto* glyph = kFont[static_cast<unsigned char>(line[i])];
      for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if ((glyph[gy] & (0x80 >> gx)) == 0) continue;
          for (int s = 0; s < 9; ++s)
            c.Set(13 + (i * 8 + gx) * 3 + s % 3, 7 + (row * 18 + gy) * 3 + s / 3, 0.0f);
        }
      }
    }
    ++row;
  }
  return c;
}

// The hills seen through fog: every level pressed into 0.55..0.90.
Canvas Fog(const fs::path& hills) {
  const put_convert::LoadedImage loaded = put_convert::LoadImage(hills.string(), 0.0f);
  Canvas c(loaded.image->width, loaded.image->height, 0.0f);
  for (std::size_t i = 0; i < c.level.size(); ++i)
    c.level[i] = 0.55f + 0.35f * put_convert::LinearToSrgb(loaded.image->linear[i]);
  return c;
}

std::vector<TestImage> MakeImages(const fs::path& folder) {
  const std::string render = "python3 " +
                             (fs::path(PT_SOURCE_DIR) / "tools/render_scenes.py").string() + " " +
                             folder.string() + " >/dev/null";
  if (std::system(render.c_str()) != 0) {
    std::fprintf(stderr, "tools/render_scenes.py failed\n");
    std::exit(1);
  }
  Fog(folder / "hills.png").Save(folder / "fog.png");
  LineArt().Save(folder / "lineart.png");
  Logo().Save(folder / "logo.png");
  Text().Save(folder / "text.png");
  // Sizes near each image's shape on the screen, within 255 cells; widths in
  // whole cells and heights in multiples of 24, so that chafa's sixels (six
  // rows a band, eight-pixel cells) come out at exactly the same size.
  return {{"sphere", folder / "sphere.png", 224, 144},   {"hills", folder / "hills.png", 248, 120},
          {"moon", folder / "moon.png", 152, 168},       {"fog", folder / "fog.png", 248, 120},
          {"lineart", folder / "lineart.png", 224, 144}, {"logo", folder / "logo.png", 224, 144},
          {"text", folder / "text.png", 224, 144}};
}

// ---- Reading the pictures back -------------------------------------------

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::optional<Bitmap> ReadPicture(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 4) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  Bitmap b{byte(0) | byte(1) << 8, byte(2) | byte(3) << 8, {}};
  const int stride = (b.width + 7) / 8;
  if (bytes.size() != 4 + static_cast<std::size_t>(stride) * b.height) return std::nullopt;
  b.lit.resize(static_cast<std::size_t>(b.width) * b.height);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      b.lit[static_cast<std::size_t>(y) * b.width + x] =
          (byte(4 + y * stride + x / 8) >> (7 - x % 8)) & 1;
  return b;
}

// A binary PGM of any levels (PBM is written as PGM by ImageMagick when asked);
// the lighter of its levels is lit.
std::optional<Bitmap> ReadPgm(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  if (magic != "P5" || maxval != 255 || width <= 0 || height <= 0) return std::nullopt;
  std::vector<std::uint8_t> gray(static_cast<std::size_t>(width) * height);
  in.read(reinterpret_cast<char*>(gray.data()), static_cast<std::streamsize>(gray.size()));
  const auto [low, high] = std::minmax_element(gray.begin(), gray.end());
  const int middle = (*low + *high + 1) / 2;
  Bitmap b{width, height, std::vector<std::uint8_t>(gray.size())};
  for (std::size_t i = 0; i < gray.size(); ++i)
    b.lit[i] = *high > *low && gray[i] >= middle ? 1 : 0;
  return b;
}

// Two-colour sixels: the lighter palette entry is lit.
std::optional<Bitmap> ReadSixels(const std::string& text) {
  const std::size_t start = text.find('q');
  if (start == std::string::npos) return std::nullopt;
  std::map<int, int> light;  // palette entry -> r + g + b
  int width = 0, height = 0;
  std::vector<std::pair<std::pair<int, int>, int>> marks;  // (x, y) of each sixel bit, entry
  int entry = 0, x = 0, band = 0;
  for (std::size_t i = start + 1; i < text.size();) {
    const char c = text[i];
    const auto number = [&]() {
      int value = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10 + (text[i++] - '0');
      return value;
    };
    if (c == '"') {
      ++i;
      number(), ++i, number(), ++i;
      width = number(), ++i, height = number();
    } else if (c == '#') {
      ++i;
      entry = number();
      if (i < text.size() && text[i] == ';') {
        ++i;
        number(), ++i;
        const int r = number();
        ++i;
        const int g = number();
        ++i;
        light[entry] = r + g + number();
      }
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int repeat = 1;
      if (c == '!') ++i, repeat = number();
      const int bits = text[i++] - '?';
      for (int k = 0; k < repeat; ++k, ++x)
        for (int bit = 0; bit < 6; ++bit)
          if (bits & (1 << bit)) marks.push_back({{x, band * 6 + bit}, entry});
    } else if (c == '$') {
      ++i, x = 0;
    } else if (c == '-') {
      ++i, x = 0, ++band;
    } else {
      ++i;
    }
  }
  if (width <= 0 || height <= 0 || light.empty()) return std::nullopt;
  int lighter = light.begin()->first;
  for (const auto& [e, sum] : light)
    if (sum > light[lighter]) lighter = e;
  Bitmap b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  for (const auto& [at, e] : marks) {
    if (at.first < width && at.second < height)
      b.lit[static_cast<std::size_t>(at.second) * width + at.first] = e == lighter ? 1 : 0;
  }
  return b;
}

// ---- Running the methods -------------------------------------------------

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Method {
  std::string name;
  // The command for an input image of width x height, writing `out`.
  std::string (*command)(const std::string& in, const std::string& out, int width, int height,
                         const std::string& extra);
  std::string extra;
  std::optional<Bitmap> (*read)(const fs::path& out);
  bool setsTone = false;  // given the image as it is
};

std::string PutConvert(const std::string& in, const std::string& out, int width, int,
                       const std::string& extra) {
  return Quote(PUT_CONVERT_BINARY) + " --aspect=1 --width=" + std::to_string(width) + extra + " " +
         Quote(in) + " " + Quote(out) + " >/dev/null";
}
std::string MagickMonochrome(const std::string& in, const std::string& out, int, int,
                             const std::string&) {
  return "convert " + Quote(in) + " -monochrome -depth 8 pgm:" + Quote(out);
}
std::string MagickGrayFs(const std::string& in, const std::string& out, int, int,
                         const std::string&) {
  return "convert " + Quote(in) +
         " -colorspace Gray -dither FloydSteinberg -colors 2 -depth 8 pgm:" + Quote(out);
}
std::string ChafaSixels(const std::string& in, const std::string& out, int width, int height,
                        const std::string&) {
  return "chafa -f sixels -c 2 --dither diffusion --stretch --polite on -s " +
         std::to_string(width / 8) + "x" + std::to_string(height / 8) + " " + Quote(in) + " >" +
         Quote(out);
}

std::optional<Bitmap> ReadSixelFile(const fs::path& out) {
  return ReadSixels(ReadFile(out));
}

std::vector<Method> Methods() {
  std::vector<Method> methods{{"put-convert default", PutConvert, "", ReadPicture, true}};
  for (const char* dither : {"atkinson", "floyd-steinberg", "ordered"})
    methods.push_back({std::string("put-convert ") + dither, PutConvert,
                       std::string(" --no-levels --invert=no --dither=") + dither, ReadPicture});
  methods.push_back({"ImageMagick -monochrome", MagickMonochrome, "", ReadPgm});
  methods.push_back({"ImageMagick gray FS -colors 2", MagickGrayFs, "", ReadPgm});
  methods.push_back({"chafa sixels -c 2 diffusion", ChafaSixels, "", ReadSixelFile});
  return methods;
}

// ---- The measures --------------------------------------------------------

// Separable Gaussian, edges clamped; the vertical sigma is shorter as the
// screen's pixels are taller.
std::vector<float> Blur(const std::vector<float>& image, int width, int height, double sigma) {
  const auto kernel = [](double s) {
    const int radius = static_cast<int>(std::ceil(3 * s));
    std::vector<float> k(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
      sum += k[i + radius] = static_cast<float>(std::exp(-i * i / (2 * s * s)));
    for (float& v : k) v = static_cast<float>(v / sum);
    return k;
  };
  const std::vector<float> across = kernel(sigma), down = kernel(sigma / kPixelAspect);
  std::vector<float> tmp(image.size()), out(image.size());
  const int ra = static_cast<int>(across.size() / 2), rd = static_cast<int>(down.size() / 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int i = -ra; i <= ra; ++i)
        sum += across[i + ra] * image[y * width + std::clamp(x + i, 0, width - 1)];
      tmp[y * width + x] = sum;
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (int i = -rd; i <= rd; ++i)
        sum += down[i + rd] * tmp[std::clamp(y + i, 0, height - 1) * width + x];
      out[y * width + x] = sum;
    }
  return out;
}

double MeanAbsoluteError(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

// Mean SSIM with the usual Gaussian window of 1.5 pixels.
double Ssim(const std::vector<float>& a, const std::vector<float>& b, int width, int height) {
  std::vector<float> aa(a.size()), bb(a.size()), ab(a.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    aa[i] = a[i] * a[i], bb[i] = b[i] * b[i], ab[i] = a[i] * b[i];
  const auto window = [&](const std::vector<float>& v) { return Blur(v, width, height, 1.5); };
  const auto ma = window(a), mb = window(b), saa = window(aa), sbb = window(bb), sab = window(ab);
  constexpr double c1 = 0.01 * 0.01, c2 = 0.03 * 0.03;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double va = saa[i] - ma[i] * ma[i], vb = sbb[i] - mb[i] * mb[i],
                 cab = sab[i] - ma[i] * mb[i];
    sum += (2 * ma[i] * mb[i] + c1) * (2 * cab + c2) /
           ((ma[i] * ma[i] + mb[i] * mb[i] + c1) * (va + vb + c2));
  }
  return sum / static_cast<double>(a.size());
}

struct Score {
  double error15 = 0, error3 = 0, ssim = 0, lit = 0;
};

Score Measure(const GrayImage& image, const Bitmap& picture) {
  std::vector<float> lit(picture.lit.begin(), picture.lit.end());
  Score s;
  const auto source15 = Blur(image.linear, image.width, image.height, 1.5);
  const auto picture15 = Blur(lit, image.width, image.height, 1.5);
  s.error15 = MeanAbsoluteError(source15, picture15);
  s.error3 = MeanAbsoluteError(Blur(image.linear, image.width, image.height, 3),
                               Blur(lit, image.width, image.height, 3));
  std::vector<float> encodedSource(source15.size()), encodedPicture(source15.size());
  for (std::size_t i = 0; i < source15.size(); ++i) {
    encodedSource[i] = put_convert::LinearToSrgb(source15[i]);
    encodedPicture[i] = put_convert::LinearToSrgb(picture15[i]);
  }
  s.ssim = Ssim(encodedSource, encodedPicture, image.width, image.height);
  for (const float v : lit) s.lit += v;
  s.lit /= static_cast<double>(lit.size());
  return s;
}

// Writes `image` as an 8-bit sRGB PNG and returns what the file holds, so
// that everyone is measured against what they were given.
GrayImage SaveGray(GrayImage image, const fs::path& png) {
  std::vector<std::uint8_t> bytes(image.linear.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] =
        static_cast<std::uint8_t>(std::lround(put_convert::LinearToSrgb(image.linear[i]) * 255));
    image.linear[i] = put_convert::SrgbToLinear(bytes[i] / 255.0f);
  }
  stbi_write_png(png.c_str(), image.width, image.height, 1, bytes.data(), image.width);
  return image;
}

// The image at the picture's size as it is (for put-convert's default, which
// sets the tone itself), and with the tone put-convert's default gives it (for
// every other method): what all of them are measured against.
struct Prepared {
  GrayImage plain, toned;
  bool inverted = false;
};

Prepared Prepare(const TestImage& test, const fs::path& plainPng, const fs::path& tonedPng) {
  const put_convert::LoadedImage loaded = put_convert::LoadImage(test.source.string(), 0.0f);
  Prepared prepared;
  prepared.plain =
      SaveGray(put_convert::ScaleByArea(*loaded.image, test.width, test.height), plainPng);
  GrayImage toned = prepared.plain;
  put_convert::AdjustTone(toned, {});
  prepared.inverted = put_convert::LightsDarkParts(toned, put_convert::Invert::Auto);
  if (prepared.inverted) {
    for (float& light : toned.linear) light = 1 - light;
  }
  prepared.toned = SaveGray(toned, tonedPng);
  return prepared;
}

void SavePicture(const Bitmap& picture, const fs::path& path) {
  std::vector<std::uint8_t> bytes(picture.lit.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = picture.lit[i] != 0 ? 255 : 0;
  stbi_write_png(path.c_str(), picture.width, picture.height, 1, bytes.data(), picture.width);
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<fs::path> keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--keep=", 0) == 0) {
      keep = arg.substr(7);
    } else {
      std::fprintf(stderr, "usage: %s [--keep=DIR]\n", argv[0]);
      return 2;
    }
  }
  const fs::path folder =
      fs::temp_directory_path() / ("put-convert-quality-" + std::to_string(getpid()));
  fs::create_directories(folder);
  if (keep) fs::create_directories(*keep);

  const std::vector<TestImage> images = MakeImages(folder);
  const std::vector<Method> methods = Methods();
  std::map<std::string, std::vector<Score>> scores;  // method -> one per image
  int failures = 0;

  std::printf("Error: mean |blurred picture - blurred image| in linear light (lower is better)\n");
  std::printf(
      "SSIM: of the 1.5 px blurs, sRGB-encoded (higher is better); lit: share of pixels\n\n");
  for (const TestImage& test : images) {
    const fs::path plainInput = folder / (test.name + "-plain.png");
    const fs::path input = folder / (test.name + "-in.png");
    const Prepared prepared = Prepare(test, plainInput, input);
    const GrayImage& image = prepared.toned;
    const auto meanLight = [](const GrayImage& gray) {
      double light = 0;
      for (const float v : gray.linear) light += v;
      return 100 * light / static_cast<double>(gray.linear.size());
    };
    std::printf("%s, %dx%d pixels, light %.1f%%; put-convert's tone: light %.1f%%%s\n",
                test.name.c_str(), test.width, test.height, meanLight(prepared.plain),
                meanLight(image), prepared.inverted ? ", dark parts lit" : "");
    std::printf("  %-30s %9s %9s %7s %7s\n", "method", "err 1.5px", "err 3px", "SSIM", "lit");
    if (keep)
      fs::copy_file(input, *keep / (test.name + ".png"), fs::copy_options::overwrite_existing);
    for (const Method& method : methods) {
      const fs::path out = folder / "out";
      fs::remove(out);
      const std::string command =
          method.command((method.setsTone ? plainInput : input).string(), out.string(), test.width,
                         test.height, method.extra);
      std::optional<Bitmap> picture;
      if (std::system(command.c_str()) == 0) picture = method.read(out);
      if (!picture || picture->width != test.width || picture->height != test.height) {
        std::printf("  %-30s failed or made another size%s\n", method.name.c_str(),
                    picture ? (" (" + std::to_string(picture->width) + "x" +
                               std::to_string(picture->height) + ")")
                                  .c_str()
                            : "");
        ++failures;
        scores[method.name].push_back({NAN, NAN, NAN, NAN});
        continue;
      }
      const Score s = Measure(image, *picture);
      scores[method.name].push_back(s);
      std::printf("  %-30s %9.4f %9.4f %7.3f %6.1f%%\n", method.name.c_str(), s.error15, s.error3,
                  s.ssim, 100 * s.lit);
      if (keep) {
        std::string file = test.name + "-" + method.name + ".png";
        std::replace(file.begin(), file.end(), ' ', '_');
        SavePicture(*picture, *keep / file);
      }
    }
    std::printf("\n");
  }

  std::printf("Over the set (means of the images)\n");
  std::printf("  %-30s %9s %9s %7s\n", "method", "err 1.5px", "err 3px", "SSIM");
  for (const Method& method : methods) {
    Score mean;
    for (const Score& s : scores[method.name])
      mean.error15 += s.error15, mean.error3 += s.error3, mean.ssim += s.ssim;
    const double n = static_cast<double>(images.size());
    std::printf("  %-30s %9.4f %9.4f %7.3f\n", method.name.c_str(), mean.error15 / n,
                mean.error3 / n, mean.ssim / n);
  }

  // The goal: the default at or below the others' error on every image.
  const std::vector<Score>& ours = scores["put-convert default"];
  int beaten = 0;
  for (const Method& method : methods) {
    if (method.name.rfind("put-convert", 0) == 0) continue;
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (!(ours[i].error15 <= scores[method.name][i].error15 &&
            ours[i].error3 <= scores[method.name][i].error3)) {
        std::printf("the default's error is above %s's on %s\n", method.name.c_str(),
                    images[i].name.c_str());
        ++beaten;
      }
    }
  }
  if (beaten == 0)
    std::printf("\nthe default's error is at or below ImageMagick's and chafa's on every image\n");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return failures == 0 ? 0 : 1;
}
