#pragma once
// How large a picture is made from an image: it must fit the program's picture
// window and its 255 glyph cells, and on the program's screen it should keep the
// image's shape.

#include <optional>
#include <string>

namespace put_convert {

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
inline constexpr int kWindowColumns = 67;
inline constexpr int kWindowRows = 14;
inline constexpr int kMaxCells = 255;

// Height of one picture pixel on the screen over its width. The 80x25 text
// screen fills a 4:3 monitor with 400 lines; a cell is 8 or 9 dots wide, but
// in either case a picture advances one cell per 8 pixels, so a picture pixel
// is 1/640 of the screen wide and 1/400 high: (3/400) / (4/640) = 1.2.
inline constexpr double kScreenPixelAspect = 1.2;

struct Size {
  int width = 0;
  int height = 0;
};

struct CellBox {
  int columns = 0;
  int rows = 0;
};

int CellColumns(int width);
int CellRows(int height);

struct FitRequest {
  double aspect = kScreenPixelAspect;
  std::optional<CellBox> cells;  // fit into this box, enlarging if need be
  std::optional<int> width;      // exactly this wide
};

struct Fit {
  std::optional<Size> size;
  std::string refusal;  // one line when size is empty
};

// Empty when `box` can hold a picture; otherwise why not, and what would.
std::string CheckCellBox(CellBox box);
// Empty when a picture may be `width` pixels wide whatever the image.
std::string CheckWidth(int width);

// Without cells or width: the largest picture that fits the window, never
// larger than the image itself.
Fit ChooseSize(Size image, const FitRequest& request);

}  // namespace put_convert
