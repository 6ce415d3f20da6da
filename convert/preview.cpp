#include "convert/preview.h"

#include <chafa.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace put_convert {

namespace {

template <typename T, void (*Release)(T*)>
struct Releaser {
  void operator()(T* object) const { Release(object); }
};
using SymbolMap = std::unique_ptr<ChafaSymbolMap, Releaser<ChafaSymbolMap, chafa_symbol_map_unref>>;
using CanvasConfig =
    std::unique_ptr<ChafaCanvasConfig, Releaser<ChafaCanvasConfig, chafa_canvas_config_unref>>;
using Canvas = std::unique_ptr<ChafaCanvas, Releaser<ChafaCanvas, chafa_canvas_unref>>;

constexpr int kCharacterPixelRows = 2;

int CharacterPixelColumns(PreviewStyle style) {
  return style == PreviewStyle::Quadrants ? 2 : 1;
}

ChafaSymbolTags Symbols(PreviewStyle style) {
  const int halves = style == PreviewStyle::Quadrants
                         ? CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD
                         : CHAFA_SYMBOL_TAG_VHALF;
  return static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | halves);
}

constexpr int kCellPixels = 8;  // chafa matches symbols on 8x8 pixels a character

// The share of each target pixel's footprint on source pixels 0..sourceSize
// (fractions at the ends), one list per target pixel.
std::vector<std::vector<std::pair<int, double>>> Footprints(int sourceSize, int targetSize) {
  std::vector<std::vector<std::pair<int, double>>> footprints(static_cast<std::size_t>(targetSize));
  const double scale = static_cast<double>(sourceSize) / targetSize;
  for (int t = 0; t < targetSize; ++t) {
    const double begin = t * scale, end = (t + 1) * scale;
    for (int s = static_cast<int>(begin); s < sourceSize && s < end; ++s) {
      const double share = (std::min<double>(s + 1, end) - std::max<double>(s, begin)) / scale;
      if (share > 0) footprints[static_cast<std::size_t>(t)].emplace_back(s, share);
    }
  }
  return footprints;
}

// Gray pixels, lit as white, exactly the canvas's size: chafa's own scaling
// loses the top row of some pictures. The picture is padded with unlit pixels
// to whole characters of the preview's style, so that at full size every
// character covers exactly its own pixels.
std::vector<std::uint8_t> CanvasPixels(const Bitmap& bitmap, int paddedWidth, int paddedHeight,
                                       int width, int height) {
  const auto across = Footprints(paddedWidth, width);
  const auto down = Footprints(paddedHeight, height);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double light = 0;
      for (const auto& [sy, shareY] : down[static_cast<std::size_t>(y)]) {
        for (const auto& [sx, shareX] : across[static_cast<std::size_t>(x)]) {
          if (sx < bitmap.width && sy < bitmap.height && bitmap.At(sx, sy))
            light += shareX * shareY;
        }
      }
      std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(std::lround(light * 255));
      pixel[3] = 0xFF;
    }
  }
  return rgba;
}

void AppendUtf8(std::string& text, gunichar character) {
  char bytes[8] = {};
  const gint length = g_unichar_to_utf8(character, bytes);
  text.append(bytes, static_cast<std::size_t>(length));
}

TextArea TerminalSizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
    return {size.ws_col, size.ws_row};
  return {};
}

int FromEnvironment(const char* name) {
  if (const char* text = std::getenv(name)) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && value > 0 && value <= 10000) return static_cast<int>(value);
  }
  return 0;
}

constexpr int kRowsBelowPreview = 2;

}  // namespace

std::optional<PreviewStyle> PreviewStyleByName(const std::string& name) {
  if (name == "quadrants") return PreviewStyle::Quadrants;
  if (name == "halves") return PreviewStyle::Halves;
  return std::nullopt;
}

std::string PreviewText(const Bitmap& bitmap, PreviewStyle style, TextArea area) {
  const int pixelColumns = CharacterPixelColumns(style);
  const int fullColumns = (bitmap.width + pixelColumns - 1) / pixelColumns;
  const int fullRows = (bitmap.height + kCharacterPixelRows - 1) / kCharacterPixelRows;
  if (fullColumns == 0 || fullRows == 0) return {};
  int columns = std::clamp(area.columns, 1, fullColumns);
  // Rounded, so a picture shown whole keeps its rows exactly.
  int rows = std::max(1, (fullRows * columns + fullColumns / 2) / fullColumns);
  if (rows > std::max(1, area.rows)) {
    rows = std::max(1, area.rows);
    columns = std::clamp((fullColumns * rows + fullRows / 2) / fullRows, 1, columns);
  }

  const SymbolMap symbols(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(symbols.get(), Symbols(style));
  const CanvasConfig config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
  chafa_canvas_config_set_fg_color(config.get(), 0xFFFFFF);
  chafa_canvas_config_set_bg_color(config.get(), 0x000000);
  // The bits as they are, with no contrast stretch; at full size every
  // character matches its pixels exactly. Shrunk, a dither keeps the tone of
  // dithered areas, which a plain choice of symbol would make empty or solid.
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  if (columns < fullColumns || rows < fullRows) {
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_DIFFUSION);
    chafa_canvas_config_set_dither_grain_size(config.get(), 2, 2);
  } else {
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  }
  chafa_canvas_config_set_work_factor(config.get(), 1.0f);
  const Canvas canvas(chafa_canvas_new(config.get()));

  const int width = columns * kCellPixels;
  const int height = rows * kCellPixels;
  const std::vector<std::uint8_t> pixels = CanvasPixels(
      bitmap, fullColumns * pixelColumns, fullRows * kCharacterPixelRows, width, height);
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(), width,
                               height, width * 4);
  std::string text;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x)
      AppendUtf8(text, chafa_canvas_get_char_at(canvas.get(), x, y));
    text += '\n';
  }
  return text;
}

TextArea PreviewArea() {
  TextArea area{FromEnvironment("COLUMNS"), FromEnvironment("LINES")};
  // Standard output may be a pipe into a pager on the same terminal.
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
    if (area.columns > 0 && area.rows > 0) break;
    if (const TextArea terminal = TerminalSizeOf(fd); terminal.columns > 0) {
      if (area.columns == 0) area.columns = terminal.columns;
      if (area.rows == 0) area.rows = terminal.rows;
    }
  }
  if (area.columns == 0) area.columns = 80;
  if (area.rows == 0) area.rows = 24;
  area.rows = std::max(1, area.rows - kRowsBelowPreview);
  return area;
}

}  // namespace put_convert
