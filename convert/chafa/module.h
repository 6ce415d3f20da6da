#pragma once
// The preview's block symbols are chosen by libchafa, which brings GLib with
// it; it lives in a module put-convert loads only for --preview, so every
// other run starts without them. The module takes nothing from the program.

#include <cstdint>
#include <string>

namespace put_convert {

struct PreviewModule {
  // UTF-8 lines, `columns` x `rows` symbols, that draw the RGBA pixels
  // (8x8 pixels a symbol): quadrants or vertical halves, with a dither that
  // keeps the tone of areas smaller than a symbol's parts when `dither`.
  std::string (*draw)(const std::uint8_t* rgba, int columns, int rows, bool quadrants, bool dither);
};

inline constexpr int kPreviewSymbolPixels = 8;  // libchafa matches symbols on 8x8 pixels
inline constexpr const char* kPreviewModuleFile = "put-convert-preview.so";
inline constexpr const char* kPreviewModuleSymbol = "put_convert_preview_module";

}  // namespace put_convert
