#include "convert/preview.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "convert/chafa/module.h"
#include "convert/module_loading.h"

namespace put_convert {

namespace {

constexpr int kCharacterPixelRows = 2;

int CharacterPixelColumns(PreviewStyle style) {
  return style == PreviewStyle::Quadrants ? 2 : 1;
}

constexpr int kCellPixels = kPreviewSymbolPixels;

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

  std::string why;
  const auto* module = LoadModule<PreviewModule>(kPreviewModuleFile, kPreviewModuleSymbol, why);
  if (module == nullptr) {
    throw std::runtime_error(std::string("--preview: it is drawn by ") + kPreviewModuleFile +
                             ", which cannot be loaded (" + why + ")");
  }
  const int width = columns * kCellPixels;
  const int height = rows * kCellPixels;
  const std::vector<std::uint8_t> pixels = CanvasPixels(
      bitmap, fullColumns * pixelColumns, fullRows * kCharacterPixelRows, width, height);
  // Shrunk, a dither keeps the tone of dithered areas, which a plain choice
  // of symbol would make empty or solid.
  return module->draw(pixels.data(), columns, rows, style == PreviewStyle::Quadrants,
                      columns < fullColumns || rows < fullRows);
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
