// The module that draws the preview with libchafa (convert/chafa/module.h).

#include <chafa.h>

#include <memory>

#include "convert/chafa/module.h"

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

ChafaSymbolTags Symbols(bool quadrants) {
  const int halves =
      quadrants ? CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD : CHAFA_SYMBOL_TAG_VHALF;
  return static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | halves);
}

void AppendUtf8(std::string& text, gunichar character) {
  char bytes[8] = {};
  const gint length = g_unichar_to_utf8(character, bytes);
  text.append(bytes, static_cast<std::size_t>(length));
}

std::string Draw(const std::uint8_t* rgba, int columns, int rows, bool quadrants, bool dither) {
  const SymbolMap symbols(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(symbols.get(), Symbols(quadrants));
  const CanvasConfig config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
  chafa_canvas_config_set_fg_color(config.get(), 0xFFFFFF);
  chafa_canvas_config_set_bg_color(config.get(), 0x000000);
  // The bits as they are, with no contrast stretch; at full size every
  // character matches its pixels exactly.
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  if (dither) {
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_DIFFUSION);
    chafa_canvas_config_set_dither_grain_size(config.get(), 2, 2);
  } else {
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  }
  chafa_canvas_config_set_work_factor(config.get(), 1.0f);
  const Canvas canvas(chafa_canvas_new(config.get()));

  const int width = columns * kPreviewSymbolPixels;
  const int height = rows * kPreviewSymbolPixels;
  chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba, width, height,
                               width * 4);
  std::string text;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x)
      AppendUtf8(text, chafa_canvas_get_char_at(canvas.get(), x, y));
    text += '\n';
  }
  return text;
}

}  // namespace

}  // namespace put_convert

extern "C" {
// The module's one entry, found by name (kPreviewModuleSymbol).
extern const put_convert::PreviewModule put_convert_preview_module;
const put_convert::PreviewModule put_convert_preview_module{&put_convert::Draw};
}
