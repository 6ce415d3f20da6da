#include "convert/fitting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace put_convert {

namespace {

constexpr CellBox kWindowBox{kWindowColumns, kWindowRows};

int HeightFor(int width, Size image, double aspect) {
  const double exact = width * static_cast<double>(image.height) / (image.width * aspect);
  return std::max(1, static_cast<int>(std::lround(exact)));
}

int WidthFor(int height, Size image, double aspect) {
  const double exact = height * aspect * image.width / image.height;
  return std::max(1, static_cast<int>(std::lround(exact)));
}

bool FitsBox(Size size, CellBox box) {
  const int columns = CellColumns(size.width);
  const int rows = CellRows(size.height);
  return columns <= box.columns && rows <= box.rows && columns * rows <= kMaxCells;
}

std::string CellsText(Size size) {
  return std::to_string(CellColumns(size.width)) + "x" + std::to_string(CellRows(size.height)) +
         " cells";
}

std::string PixelsText(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + " pixels";
}

// Sizes that keep the image's shape as closely as whole pixels allow, one for
// each possible width and each possible height within the box.
std::vector<Size> ShapeKeepingSizes(Size image, CellBox box, double aspect) {
  std::vector<Size> sizes{{1, 1}};
  for (int width = 1; width <= box.columns * kCellWidth; ++width) {
    sizes.push_back({width, HeightFor(width, image, aspect)});
  }
  for (int height = 1; height <= box.rows * kCellHeight; ++height) {
    sizes.push_back({WidthFor(height, image, aspect), height});
  }
  return sizes;
}

Size LargestIn(Size image, CellBox box, double aspect, bool mayEnlarge) {
  Size best{1, 1};
  for (const Size size : ShapeKeepingSizes(image, box, aspect)) {
    if (!FitsBox(size, box)) continue;
    if (!mayEnlarge && (size.width > image.width || size.height > image.height)) continue;
    const long long area = static_cast<long long>(size.width) * size.height;
    const long long bestArea = static_cast<long long>(best.width) * best.height;
    if (area > bestArea || (area == bestArea && size.width > best.width)) best = size;
  }
  return best;
}

Fit FixedWidth(Size image, int width, double aspect) {
  const Size size{width, HeightFor(width, image, aspect)};
  if (FitsBox(size, kWindowBox)) return {size, {}};
  int widest = 0;
  for (int candidate = 1; candidate <= kWindowColumns * kCellWidth; ++candidate) {
    if (FitsBox({candidate, HeightFor(candidate, image, aspect)}, kWindowBox)) widest = candidate;
  }
  std::string refusal = "--width=" + std::to_string(width) + " makes this " +
                        std::to_string(image.width) + "x" + std::to_string(image.height) +
                        " image " + PixelsText(size) + ", " + CellsText(size) +
                        ", but at most 67x14 cells and 255 in all fit; ";
  refusal += widest > 0 ? "the widest that fits is --width=" + std::to_string(widest)
                        : "no width keeps its shape within 14 rows";
  return {std::nullopt, refusal};
}

}  // namespace

int CellColumns(int width) {
  return (width + kCellWidth - 1) / kCellWidth;
}
int CellRows(int height) {
  return (height + kCellHeight - 1) / kCellHeight;
}

std::string CheckCellBox(CellBox box) {
  const std::string asked =
      "--cells=" + std::to_string(box.columns) + "x" + std::to_string(box.rows);
  if (box.columns < 1 || box.rows < 1) return asked + ": columns and rows must be at least 1";
  if (box.columns > kWindowColumns || box.rows > kWindowRows) {
    return asked + " is larger than the picture window, which shows at most 67x14 cells";
  }
  if (box.columns * box.rows > kMaxCells) {
    return asked + " is " + std::to_string(box.columns * box.rows) +
           " cells, more than the 255 a picture can have; " + std::to_string(box.columns) + "x" +
           std::to_string(kMaxCells / box.columns) + " or " + std::to_string(kMaxCells / box.rows) +
           "x" + std::to_string(box.rows) + " would fit";
  }
  return {};
}

std::string CheckWidth(int width) {
  const std::string asked = "--width=" + std::to_string(width);
  if (width < 1) return asked + ": the width must be at least 1 pixel";
  if (width > kWindowColumns * kCellWidth) {
    return asked + " is wider than the picture window, which shows at most 536 pixels (67 cells)";
  }
  return {};
}

Fit ChooseSize(Size image, const FitRequest& request) {
  if (request.width) return FixedWidth(image, *request.width, request.aspect);
  if (request.cells) return {LargestIn(image, *request.cells, request.aspect, true), {}};
  return {LargestIn(image, kWindowBox, request.aspect, false), {}};
}

}  // namespace put_convert
