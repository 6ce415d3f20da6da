#pragma once
// Pixel images for terminals that show them: the rendered screen cut to a
// block of cells and scaled to the terminal's cell size, and the two ways of
// sending one (sixel and the kitty graphics protocol).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

// Pixels row by row, each uint32 holding R, G, B, A in memory order, as the
// renderer writes them.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const Image&, const Image&) = default;
};

struct CellPixels {
  int width = 0, height = 0;
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

// A block of `columns` x `rows` cells of a frame rendered with `dots`-wide
// cells, from cell (column, row), scaled by nearest pixel to the terminal's
// cell size so each cell lands on its own terminal cell.
Image CutCells(std::span<const std::uint32_t> frame, int dots, int column, int row, int columns,
               int rows, CellPixels cell);

// A sixel image (DCS ... ST) of exactly the image's pixels, `left` and `top`
// pixels from the sixel origin; the pixels between are left as they are.
std::string EncodeSixel(const Image& image, int left = 0, int top = 0);

// A kitty graphics command (APC ... ST, in chunks) that shows the image at the
// cursor over `columns` x `rows` cells, replacing any earlier image of this id,
// without moving the cursor or answering.
std::string EncodeKitty(const Image& image, std::uint32_t id, int columns, int rows);
// Removes the image of this id and frees it in the terminal.
std::string KittyDelete(std::uint32_t id);

}  // namespace host
