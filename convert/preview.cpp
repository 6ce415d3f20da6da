#include "convert/preview.h"

#include <array>

namespace put_convert {

namespace {

bool IsLit(const Bitmap& bitmap, int x, int y) {
  return x < bitmap.width && y < bitmap.height && bitmap.At(x, y);
}

// Indexed by upper-left 8, upper-right 4, lower-left 2, lower-right 1.
constexpr std::array<const char*, 16> kQuadrants{" ", "▗", "▖", "▄", "▝", "▐", "▞", "▟",
                                                 "▘", "▚", "▌", "▙", "▀", "▜", "▛", "█"};
// Indexed by upper 2, lower 1.
constexpr std::array<const char*, 4> kHalves{" ", "▄", "▀", "█"};

std::string QuadrantLine(const Bitmap& bitmap, int y) {
  std::string line;
  for (int x = 0; x < bitmap.width; x += 2) {
    const int index = (IsLit(bitmap, x, y) ? 8 : 0) | (IsLit(bitmap, x + 1, y) ? 4 : 0) |
                      (IsLit(bitmap, x, y + 1) ? 2 : 0) | (IsLit(bitmap, x + 1, y + 1) ? 1 : 0);
    line += kQuadrants[static_cast<std::size_t>(index)];
  }
  return line;
}

std::string HalfLine(const Bitmap& bitmap, int y) {
  std::string line;
  for (int x = 0; x < bitmap.width; ++x) {
    const int index = (IsLit(bitmap, x, y) ? 2 : 0) | (IsLit(bitmap, x, y + 1) ? 1 : 0);
    line += kHalves[static_cast<std::size_t>(index)];
  }
  return line;
}

}  // namespace

std::optional<PreviewStyle> PreviewStyleByName(const std::string& name) {
  if (name == "quadrants") return PreviewStyle::Quadrants;
  if (name == "halves") return PreviewStyle::Halves;
  return std::nullopt;
}

std::string PreviewText(const Bitmap& bitmap, PreviewStyle style) {
  std::string text;
  for (int y = 0; y < bitmap.height; y += 2) {
    text += style == PreviewStyle::Quadrants ? QuadrantLine(bitmap, y) : HalfLine(bitmap, y);
    text += '\n';
  }
  return text;
}

}  // namespace put_convert
