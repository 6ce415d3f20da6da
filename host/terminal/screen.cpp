#include "host/terminal/screen.h"

#include "host/render/renderer.h"
#include "host/terminal/light.h"

namespace host {

namespace {

constexpr int kCells = platform::kScreenColumns * platform::kScreenRows;

TerminalCell Paint(const CellSymbol& symbol, const CellColours& colours) {
  TerminalCell cell{
      symbol.character, MixInLight(colours.background, colours.foreground, symbol.ink),
      MixInLight(colours.background, colours.foreground, symbol.paper), colours.blink};
  // Ink in the paper's colour shows nothing: a blank says so in one byte.
  if (cell.foreground == cell.background) {
    cell.character = U' ';
    cell.blink = false;
  }
  return cell;
}

}  // namespace

ScreenComposer::ScreenComposer(SymbolColours colours, SymbolChoice choice)
    : matcher_(colours, choice) {}

CellSymbol ScreenComposer::SymbolFor(std::uint8_t code, const Glyph& glyph) {
  if (const auto character = catalogue_.Character(code, glyph)) return CellSymbol{*character};
  return PictureSymbol(glyph);
}

CellSymbol ScreenComposer::PictureSymbol(const Glyph& glyph) {
  // The symbol and its shares depend on the glyph alone; the colours they
  // are shares of come from each cell.
  const auto found = pictureSymbols_.find(glyph);
  if (found != pictureSymbols_.end()) return found->second;
  return pictureSymbols_.emplace(glyph, matcher_.Match(glyph)).first->second;
}

TerminalScreen ScreenComposer::Compose(const platform::VideoAdapter& video) {
  const std::array<std::uint8_t, 4000> page = video.Screen();
  // The palette is the same for every cell of a frame: each attribute's
  // colours are worked out once.
  std::array<CellColours, 256> colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    colours[attribute] = AttributeColours(video, static_cast<std::uint8_t>(attribute));
  }
  TerminalScreen screen;
  for (int i = 0; i < kCells; ++i) {
    const std::uint8_t code = page[i * 2];
    const std::uint8_t attribute = page[i * 2 + 1];
    const Glyph glyph = GlyphAt(video.Block(video.BlockFor(attribute)).data(), code);
    const auto character = catalogue_.Character(code, glyph);
    pictureCells_[i] = !character;
    const CellSymbol symbol = character ? CellSymbol{*character} : PictureSymbol(glyph);
    screen[i] = Paint(symbol, colours[attribute]);
  }
  return screen;
}

TerminalCursor ScreenComposer::Cursor(const platform::VideoAdapter& video) {
  if (!CursorVisible(video)) return {};
  return {true, video.CursorColumn(), video.CursorRow()};
}

}  // namespace host
