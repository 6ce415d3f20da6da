// How a picture looks in a terminal that has only symbols. Every sample's
// picture cells are drawn as a terminal draws them (each symbol's shape at
// 8x16 in the cell's two colours) and compared with the renderer's pixels,
// both blurred by about a cell, as the eye blurs them from where one sits:
// the error is in the tone the eye sees. The same figure is given for
// libchafa's own symbols, given the renderer's pixels of the same cells at the
// same colour depth. Prints the table; `--png=DIR` also writes the pictures.
//
// The blur is in light, as the eye averages fine detail; `--codes` blurs the
// sRGB codes instead, which is how libchafa averages.
#include <chafa.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/renderer.h"
#include "host/terminal/colour.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/light.h"
#include "host/terminal/screen.h"
#include "host/terminal/symbol_matcher.h"
#include "host/terminal/symbol_shapes.h"
#include "picture/font_control.h"
#include "picture/picture_font.h"
#include "platform/machine.h"

namespace {

using platform::Rgb;

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kDots = 8;
// The blur: a Gaussian of half a cell each way, so that most of its weight
// lies within a cell's size around each pixel.
constexpr double kBlurAcross = 4.0;
constexpr double kBlurDown = 8.0;
constexpr int kPictureColumn = 6;
constexpr int kPictureRow = 5;
constexpr std::uint8_t kPictureAttribute = 0x1F;  // white on blue, as the program shows it

const char* const kSamples[] = {"TEST_FT.PUT", "SPHERE.PUT", "HILLS.PUT", "MOON.PUT"};

enum class Depth { TrueColour, Indexed256, AttributeOnly };

// An image of RGB pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Rect {
  int column, row, columns, rows;
};

std::filesystem::path SamplePath(const std::string& name) {
  return std::filesystem::path(PT_SAMPLES) / name;
}

// Shows the sample the way the program does: sliced into glyphs of the
// picture font, its cells white on blue in a blue window. Returns where.
Rect ShowSample(platform::Machine& machine, const std::string& name) {
  std::ifstream in(SamplePath(name), std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.empty()) {
    std::fprintf(stderr, "cannot read %s\n", SamplePath(name).c_str());
    std::exit(1);
  }
  picture::InitPictureFont();
  picture::BuildPictureFont(bytes.data(), static_cast<std::uint16_t>(bytes.size()), 16, 0);
  picture::EnterPictureMode();
  picture::LoadPictureFont();
  for (int i = 0; i < platform::kScreenColumns * platform::kScreenRows; ++i) {
    machine.WriteTextCell(i % platform::kScreenColumns, i / platform::kScreenColumns,
                          static_cast<std::uint16_t>(0x1700 | ' '));
  }
  int columns = 0;
  for (std::uint16_t row = 1; row <= picture::PictureRows(); ++row) {
    const platform::Text255 text = picture::PictureRowText(row);
    int column = kPictureColumn;
    for (std::uint8_t code : text.View()) {
      machine.WriteTextCell(column++, kPictureRow + row - 1,
                            static_cast<std::uint16_t>(kPictureAttribute << 8 | code));
    }
    columns = std::max(columns, column - kPictureColumn);
  }
  return {kPictureColumn, kPictureRow, columns, picture::PictureRows()};
}

Image Rendered(const platform::VideoAdapter& video) {
  const host::FrameSize size = host::RenderedSize(kDots);
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
  host::RenderScreen(video, 0, kDots, frame);
  Image image{size.width, size.height, std::vector<Rgb>(frame.size())};
  for (std::size_t i = 0; i < frame.size(); ++i) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &frame[i], 4);
    image.pixels[i] = {bytes[0], bytes[1], bytes[2]};
  }
  return image;
}

// The 240 fixed colours of a 256-colour terminal, as the terminal shows them.
Rgb IndexedColour(std::uint8_t index) {
  static constexpr std::uint8_t kCube[] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  const int cube = index - 16;
  return {kCube[cube / 36], kCube[cube / 6 % 6], kCube[cube % 6]};
}

void Paint(Image& image, int column, int row, const host::Glyph& shape, Rgb ink, Rgb paper) {
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool inked = (shape[y] & (0x80 >> x)) != 0;
      image.At(column * kCellWidth + x, row * kCellHeight + y) = inked ? ink : paper;
    }
  }
}

// The frame with the picture's cells as this program's terminal frontend
// shows them. Known characters are drawn by the terminal's font and count as
// exact.
Image Ours(const platform::VideoAdapter& video, const Image& rendered, const Rect& rect,
           Depth depth, host::SymbolChoice symbols = {}) {
  host::ScreenComposer composer(depth == Depth::AttributeOnly ? host::SymbolColours::AttributeOnly
                                                              : host::SymbolColours::Mixed,
                                symbols);
  const host::TerminalScreen screen = composer.Compose(video);
  const host::GlyphCatalogue catalogue;
  const std::array<std::uint8_t, 4000> page = video.Screen();
  Image image = rendered;
  for (int row = rect.row; row < rect.row + rect.rows; ++row) {
    for (int column = rect.column; column < rect.column + rect.columns; ++column) {
      const int i = row * platform::kScreenColumns + column;
      const std::uint8_t code = page[i * 2];
      const host::Glyph glyph =
          host::GlyphAt(video.Block(video.BlockFor(page[i * 2 + 1])).data(), code);
      if (catalogue.Character(code, glyph)) continue;
      const host::TerminalCell& cell = screen[i];
      Rgb ink = cell.foreground, paper = cell.background;
      if (depth == Depth::Indexed256) {
        ink = IndexedColour(host::NearestIndexed(ink));
        paper = IndexedColour(host::NearestIndexed(paper));
      }
      Paint(image, column, row, *host::SymbolShape(cell.character), ink, paper);
    }
  }
  return image;
}

Rgb Unpacked(gint packed) {
  return {static_cast<std::uint8_t>(packed >> 16 & 0xFF),
          static_cast<std::uint8_t>(packed >> 8 & 0xFF), static_cast<std::uint8_t>(packed & 0xFF)};
}

// Whether libchafa's symbol `c` covers pixel (x, y) of its 8x8 cell. The
// library does not hand out its built-in shapes, so it is asked: given one
// lit pixel and only this symbol, it draws the symbol's ink in the mean
// colour of the pixels the symbol covers.
bool ChafaCovers(char32_t c, int x, int y) {
  std::vector<std::uint8_t> pixels(8 * 8 * 4, 0);
  for (int i = 0; i < 64; ++i) pixels[i * 4 + 3] = 0xFF;
  std::fill_n(&pixels[(y * 8 + x) * 4], 3, 0xFF);
  ChafaSymbolMap* map = chafa_symbol_map_new();
  chafa_symbol_map_add_by_range(map, c, c);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, 1, 1);
  chafa_canvas_config_set_cell_geometry(config, 8, 8);
  chafa_canvas_config_set_symbol_map(config, map);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(), 8, 8, 8 * 4);
  gint foreground = 0, background = 0;
  chafa_canvas_get_colors_at(canvas, 0, 0, &foreground, &background);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(map);
  return Unpacked(foreground).r > Unpacked(background).r;
}

// A symbol's shape as libchafa sees it (8x8), stretched to the cell; the
// shapes this program knows are taken at their own 8x16.
host::Glyph ChafaShape(char32_t c) {
  if (const auto shape = host::SymbolShape(c)) return *shape;
  static std::map<char32_t, host::Glyph> learnt;
  const auto found = learnt.find(c);
  if (found != learnt.end()) return found->second;
  host::Glyph shape{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (!ChafaCovers(c, x, y)) continue;
      const auto bit = static_cast<std::uint8_t>(0x80 >> x);
      shape[2 * y] |= bit;
      shape[2 * y + 1] |= bit;
    }
  }
  return learnt[c] = shape;
}

// The frame with the picture's cells as libchafa draws the renderer's pixels
// of them with its default symbols.
Image Chafa(const Image& rendered, const Rect& rect, Depth depth) {
  const int width = rect.columns * kCellWidth, height = rect.rows * kCellHeight;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& rgb = rendered.At(rect.column * kCellWidth + x, rect.row * kCellHeight + y);
      std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      pixel[0] = rgb.r;
      pixel[1] = rgb.g;
      pixel[2] = rgb.b;
      pixel[3] = 0xFF;
    }
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, rect.columns, rect.rows);
  chafa_canvas_config_set_cell_geometry(config, kCellWidth, kCellHeight);
  chafa_canvas_config_set_canvas_mode(config, depth == Depth::TrueColour
                                                  ? CHAFA_CANVAS_MODE_TRUECOLOR
                                                  : CHAFA_CANVAS_MODE_INDEXED_240);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(), width, height,
                               width * 4);

  Image image = rendered;
  for (int row = 0; row < rect.rows; ++row) {
    for (int column = 0; column < rect.columns; ++column) {
      const char32_t c = chafa_canvas_get_char_at(canvas, column, row);
      gint foreground = 0, background = 0;
      chafa_canvas_get_colors_at(canvas, column, row, &foreground, &background);
      Paint(image, rect.column + column, rect.row + row, ChafaShape(c), Unpacked(foreground),
            Unpacked(background));
    }
  }
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return image;
}

std::vector<double> GaussianTaps(double sigma) {
  const int reach = static_cast<int>(std::ceil(3 * sigma));
  std::vector<double> taps(2 * reach + 1);
  double sum = 0;
  for (int i = -reach; i <= reach; ++i)
    sum += taps[i + reach] = std::exp(-0.5 * i * i / (sigma * sigma));
  for (double& tap : taps) tap /= sum;
  return taps;
}

// The light of each channel of the image within `area`, blurred; the image
// beyond the frame's edge repeats its edge.
struct Light {
  int width, height;
  std::vector<double> values;  // 3 per pixel
};

Light Blurred(const Image& image, int left, int top, int width, int height, bool inLight) {
  const std::vector<double> across = GaussianTaps(kBlurAcross);
  const std::vector<double> down = GaussianTaps(kBlurDown);
  const int reachAcross = static_cast<int>(across.size() / 2);
  const int reachDown = static_cast<int>(down.size() / 2);
  const auto light = [&](int x, int y, int channel) {
    const Rgb& rgb =
        image.At(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
    const std::uint8_t level = channel == 0 ? rgb.r : channel == 1 ? rgb.g : rgb.b;
    return inLight ? static_cast<double>(host::LightOf(level)) : level / 255.0;
  };
  // Across first, over the rows the downward pass needs.
  const int rows = height + 2 * reachDown;
  std::vector<double> first(static_cast<std::size_t>(rows) * width * 3);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (int i = -reachAcross; i <= reachAcross; ++i)
          sum += across[i + reachAcross] * light(left + x + i, top + y - reachDown, channel);
        first[(static_cast<std::size_t>(y) * width + x) * 3 + channel] = sum;
      }
    }
  }
  Light result{width, height, std::vector<double>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        double sum = 0;
        for (int i = -reachDown; i <= reachDown; ++i)
          sum += down[i + reachDown] *
                 first[(static_cast<std::size_t>(y + reachDown + i) * width + x) * 3 + channel];
        result.values[(static_cast<std::size_t>(y) * width + x) * 3 + channel] = sum;
      }
    }
  }
  return result;
}

double Encoded(double light, bool inLight) {
  light = std::clamp(light, 0.0, 1.0);
  if (!inLight) return 255 * light;
  const double encoded =
      light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
  return 255 * encoded;
}

// The root mean square difference of the blurred images over the picture's
// cells, in sRGB levels (0-255).
double ToneError(const Image& reference, const Image& shown, const Rect& rect, bool inLight) {
  const int left = rect.column * kCellWidth, top = rect.row * kCellHeight;
  const int width = rect.columns * kCellWidth, height = rect.rows * kCellHeight;
  const Light a = Blurred(reference, left, top, width, height, inLight);
  const Light b = Blurred(shown, left, top, width, height, inLight);
  double sum = 0;
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    const double difference = Encoded(a.values[i], inLight) - Encoded(b.values[i], inLight);
    sum += difference * difference;
  }
  return std::sqrt(sum / static_cast<double>(a.values.size()));
}

void WritePng(const std::filesystem::path& path, const Image& image, const Rect& rect) {
  const int width = rect.columns * kCellWidth, height = rect.rows * kCellHeight;
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& rgb = image.At(rect.column * kCellWidth + x, rect.row * kCellHeight + y);
      bytes.insert(bytes.end(), {rgb.r, rgb.g, rgb.b});
    }
  }
  if (stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) == 0)
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// The tone error of each set of symbols --symbols offers, in true colour,
// beside libchafa's default set: blocks and braille are in the fonts most
// terminals use, sextants in few. True when the font-safe set is at or below
// chafa's on every sample.
bool PrintSymbolSets(bool inLight) {
  struct Set {
    const char* name;
    host::SymbolChoice choice;
  };
  const Set sets[] = {{"blocks", {false, false}},
                      {"braille", {true, false}},
                      {"sextants", {false, true}},
                      {"all", {true, true}}};
  std::printf(
      "\nBy symbol set (--symbols), true colour; braille is auto's choice where the\n"
      "terminal does not draw sextants itself:\n\n");
  std::printf("%-12s", "sample");
  for (const Set& set : sets) std::printf(" %9s", set.name);
  std::printf(" %9s\n", "chafa");
  bool safeBetter = true;
  for (const char* name : kSamples) {
    platform::Machine machine;
    platform::CurrentMachineScope scope(machine);
    const Rect rect = ShowSample(machine, name);
    const Image rendered = Rendered(machine.video);
    std::printf("%-12s", name);
    double braille = 0;
    for (const Set& set : sets) {
      const double error =
          ToneError(rendered, Ours(machine.video, rendered, rect, Depth::TrueColour, set.choice),
                    rect, inLight);
      if (set.choice == host::SymbolChoice{true, false}) braille = error;
      std::printf(" %9.2f", error);
    }
    const double chafa =
        ToneError(rendered, Chafa(rendered, rect, Depth::TrueColour), rect, inLight);
    std::printf(" %9.2f\n", chafa);
    safeBetter = safeBetter && braille <= chafa;
  }
  std::printf("\n%s\n", safeBetter ? "the font-safe set at or below chafa's on every sample"
                                   : "the font-safe set ABOVE chafa's on some sample");
  return safeBetter;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> pngDirectory;
  bool inLight = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--png=")) pngDirectory = std::string(argument.substr(6));
    if (argument == "--codes") inLight = false;
  }
  chafa_set_n_threads(1);
  // The way of asking libchafa for shapes must give known shapes back.
  for (char32_t c : {U'▀', U'▌', U'▗'}) {
    const host::Glyph known = *host::SymbolShape(c);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (ChafaCovers(c, x, y) != ((known[2 * y] & (0x80 >> x)) != 0)) {
          std::fprintf(stderr, "libchafa's shapes cannot be learnt\n");
          return 1;
        }
      }
    }
  }

  std::printf(
      "Picture cells in a terminal with symbols: error of the tone after a blur\n"
      "(both images blurred %s by a Gaussian of %gx%g pixels, about a cell;\n"
      "root mean square of the sRGB levels 0-255 over the picture's cells; lower is better)\n\n",
      inLight ? "in light" : "in sRGB codes", kBlurAcross, kBlurDown);
  std::printf("%-12s %5s %7s | %-15s | %-15s | %s\n", "", "", "picture", "true colour",
              "256 colours", "16 or 2 colours");
  std::printf("%-12s %5s %7s | %7s %7s | %7s %7s | %7s\n", "sample", "cells", "glyphs", "ours",
              "chafa", "ours", "chafa", "ours");
  bool allBetter = true;
  for (const char* name : kSamples) {
    platform::Machine machine;
    platform::CurrentMachineScope scope(machine);
    const Rect rect = ShowSample(machine, name);
    const Image rendered = Rendered(machine.video);

    int pictureGlyphs = 0;
    {
      const host::GlyphCatalogue catalogue;
      const std::array<std::uint8_t, 4000> page = machine.video.Screen();
      for (int row = rect.row; row < rect.row + rect.rows; ++row) {
        for (int column = rect.column; column < rect.column + rect.columns; ++column) {
          const int i = row * platform::kScreenColumns + column;
          const host::Glyph glyph = host::GlyphAt(
              machine.video.Block(machine.video.BlockFor(page[i * 2 + 1])).data(), page[i * 2]);
          if (!catalogue.Character(page[i * 2], glyph)) ++pictureGlyphs;
        }
      }
    }

    const Image oursTrue = Ours(machine.video, rendered, rect, Depth::TrueColour);
    const Image chafaTrue = Chafa(rendered, rect, Depth::TrueColour);
    const Image ours256 = Ours(machine.video, rendered, rect, Depth::Indexed256);
    const Image chafa256 = Chafa(rendered, rect, Depth::Indexed256);
    const Image oursTwo = Ours(machine.video, rendered, rect, Depth::AttributeOnly);
    const double errors[] = {
        ToneError(rendered, oursTrue, rect, inLight), ToneError(rendered, chafaTrue, rect, inLight),
        ToneError(rendered, ours256, rect, inLight),  ToneError(rendered, chafa256, rect, inLight),
        ToneError(rendered, oursTwo, rect, inLight),
    };
    allBetter = allBetter && errors[0] <= errors[1] && errors[2] <= errors[3];
    std::printf("%-12s %5d %7d | %7.2f %7.2f | %7.2f %7.2f | %7.2f\n", name,
                rect.columns * rect.rows, pictureGlyphs, errors[0], errors[1], errors[2], errors[3],
                errors[4]);

    if (pngDirectory) {
      const std::string stem = std::filesystem::path(name).stem().string();
      WritePng(*pngDirectory / (stem + "-renderer.png"), rendered, rect);
      WritePng(*pngDirectory / (stem + "-ours-true.png"), oursTrue, rect);
      WritePng(*pngDirectory / (stem + "-chafa-true.png"), chafaTrue, rect);
      WritePng(*pngDirectory / (stem + "-ours-256.png"), ours256, rect);
      WritePng(*pngDirectory / (stem + "-chafa-256.png"), chafa256, rect);
      WritePng(*pngDirectory / (stem + "-ours-two.png"), oursTwo, rect);
    }
  }
  std::printf("\n%s\n", allBetter ? "ours at or below chafa's on every sample"
                                  : "ours ABOVE chafa's on some sample");
  PrintSymbolSets(inLight);
  return 0;
}
