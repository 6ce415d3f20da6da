/*
 * Cuts a block of cells out of a rendered frame and sends it to a terminal as pixels. CutCells
 * scales the block by nearest pixel to the terminal's cell size. EncodeSixel gives each distinct
 * colour a register and writes the image in bands six pixel rows high. EncodeKitty packs the
 * pixels as RGB, compresses them with zlib, turns them into base64 and splits that into chunks.
 * KittyDelete builds the command that takes an image away by its id.
 */
#include "host/terminal/pixel_images.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "platform/video_adapter.h"

namespace host {

namespace {

constexpr int kGlyphLines = 16;
constexpr int kSixelBand = 6;
// Runs at least this long are cheaper as a repeat ("!n") than spelled out.
constexpr int kShortestRepeat = 4;
// The kitty protocol takes the base64 payload in chunks of at most this much.
constexpr std::size_t kKittyChunk = 4096;

// Reads the byte at this index in memory order, so indexes 0, 1 and 2 are R, G and B whatever the
// host's byte order.
std::uint8_t Channel(std::uint32_t pixel, int index) {
  return reinterpret_cast<const std::uint8_t*>(&pixel)[index];
}

// Rounds to the nearest percent: 255 gives 100, and 128 gives 12927 / 255, which is 50.
int Percent(std::uint8_t level) {
  return (level * 100 + 127) / 255;
}

// A run of 3 costs three bytes either way; from 4 on, "!4x" is no longer than "xxxx".
void AppendSixelRun(std::string& out, char sixel, int count) {
  if (count >= kShortestRepeat) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// Each three bytes become four digits. A last group of one byte gives two digits and "==", and a
// last group of two bytes gives three digits and "=".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// compressBound gives the largest size the output can take; compress2 writes the real size back
// into size, and the resize trims the buffer to it.
std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  // The frames hold a few flat colours: the fastest level packs them well.
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 1) != Z_OK)
    throw std::runtime_error("cannot compress an image for the terminal");
  out.resize(size);
  return out;
}

}  // namespace

// The frame is taken to be kScreenColumns * dots pixels wide, with kGlyphLines pixel rows for each
// cell row.
Image CutCells(std::span<const std::uint32_t> frame, int dots, int column, int row, int columns,
               int rows, CellPixels cell) {
  const int frameWidth = platform::kScreenColumns * dots;
  Image image{columns * cell.width, rows * cell.height, {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  // Each terminal cell takes the pixel of its own glyph cell that it covers
  // the middle of, so no cell borrows from its neighbour.
  std::vector<int> sourceX(static_cast<std::size_t>(image.width));
  for (int x = 0; x < image.width; ++x) {
    // Samples the middle of each output pixel's share of the glyph cell. With dots 9 and a cell 10
    // wide, x % 10 = 0 gives 9 / 20 = 0 and x % 10 = 9 gives 171 / 20 = 8, so it stays within 0 to
    // dots - 1.
    const int inCell = (2 * (x % cell.width) + 1) * dots / (2 * cell.width);
    sourceX[x] = (column + x / cell.width) * dots + inCell;
  }
  for (int y = 0; y < image.height; ++y) {
    // The same rule down the cell: with cells 20 high, y % 20 = 19 gives 624 / 40 = 15, the
    // glyph's last line.
    const int inCell = (2 * (y % cell.height) + 1) * kGlyphLines / (2 * cell.height);
    const int sourceY = (row + y / cell.height) * kGlyphLines + inCell;
    const std::uint32_t* line = frame.data() + static_cast<std::size_t>(sourceY) * frameWidth;
    std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) out[x] = line[sourceX[x]];
  }
  return image;
}

std::string EncodeSixel(const Image& image, int left, int top) {
  std::map<std::uint32_t, int> registers;
  // Alpha is forced to full, so pixels that differ only in alpha share one register. The map's
  // order sets the register numbers.
  for (std::uint32_t pixel : image.pixels) registers.emplace(pixel | 0xFF000000u, 0);
  if (registers.size() > 256) throw std::runtime_error("too many colours for a sixel image");
  // P2 = 1: pixels no colour is given for keep what the terminal shows.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(left + image.width) + ";" +
                    std::to_string(top + image.height);
  int next = 0;
  // Each register is defined with the ";2;" colour form and its three channels as percentages.
  for (auto& [pixel, index] : registers) {
    index = next++;
    out += '#' + std::to_string(index) + ";2;" + std::to_string(Percent(Channel(pixel, 0))) + ';' +
           std::to_string(Percent(Channel(pixel, 1))) + ';' +
           std::to_string(Percent(Channel(pixel, 2)));
  }
  // Bands of six pixel rows count from the origin, so the image's first band
  // may start part of the way down.
  const int bottom = top + image.height;
  // Each '-' skips one whole band above the image. With top 20, three bands (18 rows) are skipped,
  // and the first band starts at row 18; its rows 18 and 19 fall outside the image and stay blank.
  out.append(static_cast<std::size_t>(top / kSixelBand), '-');
  std::vector<char> sixels(static_cast<std::size_t>(image.width));
  for (int band = top - top % kSixelBand; band < bottom; band += kSixelBand) {
    bool firstColour = true;
    for (const auto& [pixel, index] : registers) {
      bool used = false;
      for (int x = 0; x < image.width; ++x) {
        int bits = 0;
        for (int k = 0; k < kSixelBand; ++k) {
          const int y = band + k - top;
          if (y < 0 || y >= image.height) continue;
          // Bit k is the band's pixel row k; '?' plus the bits gives the sixel character, and '?'
          // alone draws nothing.
          if ((image.pixels[y * image.width + x] | 0xFF000000u) == pixel) bits |= 1 << k;
        }
        sixels[x] = static_cast<char>('?' + bits);
        used = used || bits != 0;
      }
      // A colour with no pixel in this band writes nothing, not even its selector.
      if (!used) continue;
      if (!firstColour) out += '$';  // back to the band's start for the next colour
      firstColour = false;
      out += '#' + std::to_string(index);
      // Blank sixels move the colour's start across to the image's left edge.
      if (left > 0) AppendSixelRun(out, '?', left);
      // Trailing blanks draw nothing.
      int end = image.width;
      while (end > 0 && sixels[end - 1] == '?') --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && sixels[x + run] == sixels[x]) ++run;
        AppendSixelRun(out, sixels[x], run);
        x += run;
      }
    }
    // A '-' goes between bands only, with none after the last band.
    if (band + kSixelBand < bottom) out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::string EncodeKitty(const Image& image, std::uint32_t id, int columns, int rows) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (std::uint32_t pixel : image.pixels) {
    // Alpha is dropped: three bytes a pixel, as f=24 declares.
    for (int c = 0; c < 3; ++c) rgb.push_back(Channel(pixel, c));
  }
  const std::string payload = Base64(Compressed(rgb));
  std::string out;
  // The "at == 0" test makes sure at least one command goes out.
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    // For a payload of 10000 bytes, the chunks start at 0, 4096 and 8192, with m=1, m=1 and m=0.
    const bool more = at + kKittyChunk < payload.size();
    out += "\x1b_G";
    // Only the first chunk carries the image's keys; the later ones carry m alone.
    if (at == 0) {
      out += "a=T,f=24,o=z,q=2,C=1,p=1,i=" + std::to_string(id) +
             ",s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    // The inner min keeps the length from going below zero when at is past the payload's end.
    out.append(payload, at, std::min(kKittyChunk, payload.size() - std::min(at, payload.size())));
    out += "\x1b\\";
  }
  return out;
}

std::string KittyDelete(std::uint32_t id) {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}

}  // namespace host
