#include "host/terminal/screen.h"

#include <unordered_set>
#include <utility>

#include "host/render/renderer.h"

namespace host {

namespace {

constexpr int kCells = platform::kScreenColumns * platform::kScreenRows;

TerminalCell Paint(const CellSymbol& symbol, const CellColours& colours) {
  TerminalCell cell{symbol.character, colours.foreground, colours.background, colours.blink};
  if (symbol.inverted) std::swap(cell.foreground, cell.background);
  // Ink in the paper's colour shows nothing: a blank says so in one byte.
  if (cell.foreground == cell.background) {
    cell.character = U' ';
    cell.blink = false;
  }
  return cell;
}

}  // namespace

std::optional<CellSymbol> ScreenComposer::Known(std::uint8_t code, const Glyph& glyph) const {
  if (const auto character = catalogue_.Character(code, glyph))
    return CellSymbol{*character, false};
  const auto found = pictureSymbols_.find(glyph);
  if (found != pictureSymbols_.end()) return found->second;
  return std::nullopt;
}

void ScreenComposer::MatchPictureGlyphs(const std::vector<Glyph>& glyphs) {
  const std::vector<CellSymbol> symbols = matcher_.Match(glyphs);
  for (std::size_t i = 0; i < glyphs.size(); ++i) pictureSymbols_.emplace(glyphs[i], symbols[i]);
}

CellSymbol ScreenComposer::SymbolFor(std::uint8_t code, const Glyph& glyph) {
  if (const auto known = Known(code, glyph)) return *known;
  MatchPictureGlyphs({glyph});
  return pictureSymbols_.at(glyph);
}

TerminalScreen ScreenComposer::Compose(const platform::VideoAdapter& video) {
  const std::array<std::uint8_t, 4000> page = video.Screen();
  std::array<Glyph, kCells> glyphs;
  std::array<std::optional<CellSymbol>, kCells> symbols;
  std::vector<Glyph> unmatched;
  std::unordered_set<Glyph, GlyphHash> queued;
  for (int i = 0; i < kCells; ++i) {
    const std::uint8_t code = page[i * 2];
    const std::uint8_t attribute = page[i * 2 + 1];
    glyphs[i] = GlyphAt(video.Block(video.BlockFor(attribute)).data(), code);
    symbols[i] = Known(code, glyphs[i]);
    if (!symbols[i] && queued.insert(glyphs[i]).second) unmatched.push_back(glyphs[i]);
  }
  // A new picture is matched in one pass; later frames find it remembered.
  if (!unmatched.empty()) MatchPictureGlyphs(unmatched);

  TerminalScreen screen;
  for (int i = 0; i < kCells; ++i) {
    const CellSymbol symbol = symbols[i] ? *symbols[i] : pictureSymbols_.at(glyphs[i]);
    screen[i] = Paint(symbol, AttributeColours(video, page[i * 2 + 1]));
  }
  return screen;
}

TerminalCursor ScreenComposer::Cursor(const platform::VideoAdapter& video) {
  if (!CursorVisible(video)) return {};
  return {true, video.CursorColumn(), video.CursorRow()};
}

}  // namespace host
