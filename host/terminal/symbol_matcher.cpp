#include "host/terminal/symbol_matcher.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace host {

namespace {

constexpr guint32 kInk = 0xFFFFFF;
constexpr guint32 kPaper = 0x000000;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kBytesPerPixel = 4;
// A canvas much wider than this gains nothing and costs memory.
constexpr std::size_t kGlyphsPerCanvas = 256;

struct SymbolRange {
  gunichar first, last;
};
// Halves, eighths and quadrants (not the shades), sextants, braille.
constexpr std::array<SymbolRange, 5> kSymbolRanges = {{
    {0x0020, 0x0020},
    {0x2580, 0x2590},
    {0x2594, 0x259F},
    {0x1FB00, 0x1FB3B},
    {0x2800, 0x28FF},
}};

std::vector<std::uint8_t> GlyphPixels(std::span<const Glyph> glyphs) {
  const std::size_t width = glyphs.size() * kCellWidth;
  std::vector<std::uint8_t> pixels(width * kCellHeight * kBytesPerPixel);
  for (std::size_t k = 0; k < glyphs.size(); ++k) {
    for (int line = 0; line < kCellHeight; ++line) {
      for (int x = 0; x < kCellWidth; ++x) {
        const bool lit = (glyphs[k][line] & (0x80 >> x)) != 0;
        std::uint8_t* pixel = &pixels[(line * width + k * kCellWidth + x) * kBytesPerPixel];
        const std::uint8_t level = lit ? 0xFF : 0x00;
        pixel[0] = pixel[1] = pixel[2] = level;
        pixel[3] = 0xFF;
      }
    }
  }
  return pixels;
}

}  // namespace

struct SymbolMatcher::Symbols {
  ChafaSymbolMap* map = nullptr;
  ~Symbols() { chafa_symbol_map_unref(map); }
};

SymbolMatcher::SymbolMatcher() : symbols_(std::make_unique<Symbols>()) {
  // The frontend draws from one thread; so does the matcher.
  chafa_set_n_threads(1);
  symbols_->map = chafa_symbol_map_new();
  for (const SymbolRange& range : kSymbolRanges) {
    chafa_symbol_map_add_by_range(symbols_->map, range.first, range.last);
  }
}

SymbolMatcher::~SymbolMatcher() = default;

std::vector<CellSymbol> SymbolMatcher::Match(std::span<const Glyph> glyphs) {
  std::vector<CellSymbol> result;
  result.reserve(glyphs.size());
  for (std::size_t start = 0; start < glyphs.size(); start += kGlyphsPerCanvas) {
    const auto batch = glyphs.subspan(start, std::min(kGlyphsPerCanvas, glyphs.size() - start));
    const int count = static_cast<int>(batch.size());

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, count, 1);
    chafa_canvas_config_set_cell_geometry(config, kCellWidth, kCellHeight);
    // Two colours, either way round: the symbol's ink is the glyph's lit
    // pixels or, inverted, its dark ones.
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG_BGFG);
    chafa_canvas_config_set_fg_color(config, kInk);
    chafa_canvas_config_set_bg_color(config, kPaper);
    chafa_canvas_config_set_symbol_map(config, symbols_->map);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_work_factor(config, 1.0f);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);

    const std::vector<std::uint8_t> pixels = GlyphPixels(batch);
    const int width = count * kCellWidth;
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(), width,
                                 kCellHeight, width * kBytesPerPixel);
    for (int k = 0; k < count; ++k) {
      gint foreground = 0, background = 0;
      chafa_canvas_get_colors_at(canvas, k, 0, &foreground, &background);
      // A cell drawn with the ink colour as its background is inverted.
      result.push_back({chafa_canvas_get_char_at(canvas, k, 0), background >= 0});
    }
    chafa_canvas_unref(canvas);
  }
  return result;
}

}  // namespace host
