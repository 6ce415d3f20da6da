#include "host/terminal/symbol_matcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace host {

namespace {

// The error is the difference between glyph and symbol as the eye sees it:
// the difference spread over each pixel's neighbourhood, so that a dithered
// area is judged by its tone and a thin line by where its light is, not pixel
// by pixel. With mixed colours each pixel's own difference counts a little
// too, for sharper edges. Two colours keep a tone only by scattering ink, in
// coarse steps: they need the wider spread, and the whole cell's tone counts
// on its own as well.
struct Spread {
  float own, across, down, cell;
};
constexpr Spread kMixedSpread{0.25f, 1.5f, 2.0f, 0.0f};
constexpr Spread kAttributeSpread{0.0f, 2.0f, 4.0f, 0.1f};

struct SymbolRange {
  char32_t first, last;
};

constexpr char32_t kFirstSextant = 0x1FB00;
constexpr char32_t kFirstBraille = 0x2800;

bool Chosen(const SymbolRange& range, const SymbolChoice& choice) {
  if (range.first == kFirstSextant) return choice.sextants;
  if (range.first == kFirstBraille) return choice.braille;
  return true;
}
// Blank first, so that a uniform cell stays a blank; halves, eighths and
// quadrants (not the shades: mixed colours do better), sextants, braille.
constexpr std::array<SymbolRange, 5> kSymbolRanges = {{
    {0x0020, 0x0020},
    {0x2580, 0x2590},
    {0x2594, 0x259F},
    {0x1FB00, 0x1FB3B},
    {0x2800, 0x28FF},
}};

bool Lit(const Glyph& glyph, int pixel) {
  return (glyph[pixel / 8] & (0x80 >> pixel % 8)) != 0;
}

Glyph Complement(Glyph glyph) {
  for (auto& line : glyph) line = static_cast<std::uint8_t>(~line);
  return glyph;
}

// The share rounded to a fine grid, so that exact shapes give exactly 0 and 1.
float Tidy(float share) {
  return std::round(std::clamp(share, 0.0f, 1.0f) * 4096.0f) / 4096.0f;
}

}  // namespace

SymbolMatcher::SymbolMatcher(SymbolColours colours, SymbolChoice choice) : colours_(colours) {
  const Spread spread = colours == SymbolColours::Mixed ? kMixedSpread : kAttributeSpread;
  for (int dy = 1 - kHeight; dy < kHeight; ++dy) {
    for (int dx = 1 - kWidth; dx < kWidth; ++dx) {
      const auto across = static_cast<float>(dx) / spread.across;
      const auto down = static_cast<float>(dy) / spread.down;
      weights_[WeightIndex(dx, dy)] = std::exp(-0.5f * (across * across + down * down)) +
                                      (dx == 0 && dy == 0 ? spread.own : 0.0f) + spread.cell;
    }
  }
  pullOfAll_ = Pull(Complement(Glyph{}));
  for (float pull : pullOfAll_) total_ += pull;

  // A shape and its complement draw the same cells with the colours swapped.
  std::vector<Glyph> seen;
  for (const SymbolRange& range : kSymbolRanges) {
    if (!Chosen(range, choice)) continue;
    for (char32_t c = range.first; c <= range.last; ++c) {
      const std::optional<Glyph> shape = SymbolShape(c);
      if (!shape) continue;
      if (std::find(seen.begin(), seen.end(), *shape) != seen.end() ||
          std::find(seen.begin(), seen.end(), Complement(*shape)) != seen.end())
        continue;
      seen.push_back(*shape);
      Symbol symbol{c, {}, 0, 0, 0};
      for (int p = 0; p < kPixels; ++p) symbol.inked[p] = Lit(*shape, p) ? 1.0f : 0.0f;
      const std::array<float, kPixels> pull = Pull(*shape);
      float inkAll = 0;
      for (int p = 0; p < kPixels; ++p) {
        symbol.inkInk += symbol.inked[p] * pull[p];
        inkAll += symbol.inked[p] * pullOfAll_[p];
      }
      symbol.inkBlank = inkAll - symbol.inkInk;
      symbol.blankBlank = total_ - 2 * inkAll + symbol.inkInk;
      symbols_.push_back(symbol);
    }
  }
}

std::array<float, SymbolMatcher::kPixels> SymbolMatcher::Pull(const Glyph& glyph) const {
  std::array<float, kPixels> pull{};
  for (int q = 0; q < kPixels; ++q) {
    if (!Lit(glyph, q)) continue;
    const int qx = q % kWidth, qy = q / kWidth;
    for (int p = 0; p < kPixels; ++p)
      pull[p] += weights_[WeightIndex(p % kWidth - qx, p / kWidth - qy)];
  }
  return pull;
}

CellSymbol SymbolMatcher::Match(const Glyph& glyph) const {
  // With the symbol's ink drawn at share a and its blank at share b, the error
  // is a quadratic in a and b; the terms below are its coefficients.
  const std::array<float, kPixels> pull = Pull(glyph);
  float pullTotal = 0;
  for (float value : pull) pullTotal += value;

  CellSymbol best{U' ', 0, 0};
  float bestError = std::numeric_limits<float>::max();
  for (const Symbol& symbol : symbols_) {
    float towardsInk = 0;
    for (int p = 0; p < kPixels; ++p) towardsInk += symbol.inked[p] * pull[p];
    const float towardsBlank = pullTotal - towardsInk;
    const auto error = [&](float a, float b) {
      return symbol.inkInk * a * a + 2 * symbol.inkBlank * a * b + symbol.blankBlank * b * b -
             2 * towardsInk * a - 2 * towardsBlank * b;
    };
    const auto consider = [&](float a, float b) {
      const float e = error(a, b);
      if (e < bestError - 1e-4f) {
        bestError = e;
        best = {symbol.character, a, b};
      }
    };
    const bool blank = symbol.inkInk <= 0;
    if (colours_ == SymbolColours::AttributeOnly) {
      if (blank) {
        consider(0, 0);
        consider(1, 1);
      } else {
        consider(1, 0);
        consider(0, 1);
      }
      continue;
    }
    if (blank) {
      const float b = Tidy(towardsBlank / symbol.blankBlank);
      consider(b, b);
      continue;
    }
    const float det = symbol.inkInk * symbol.blankBlank - symbol.inkBlank * symbol.inkBlank;
    const float a = (towardsInk * symbol.blankBlank - towardsBlank * symbol.inkBlank) / det;
    const float b = (towardsBlank * symbol.inkInk - towardsInk * symbol.inkBlank) / det;
    if (a >= 0 && a <= 1 && b >= 0 && b <= 1) {
      consider(Tidy(a), Tidy(b));
      continue;
    }
    // The best mix lies on an edge of the square of allowed shares.
    for (float edge : {0.0f, 1.0f}) {
      consider(edge, Tidy((towardsBlank - symbol.inkBlank * edge) / symbol.blankBlank));
      consider(Tidy((towardsInk - symbol.inkBlank * edge) / symbol.inkInk), edge);
    }
  }
  return best;
}

}  // namespace host
