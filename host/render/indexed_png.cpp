#include "host/render/indexed_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace host {

namespace {

// Chosen by measurement on rendered screens: for these flat images
// unfiltered rows and the fastest level give nearly the smallest files.
constexpr int kCompressionLevel = 1;
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kPaletteColourType = 3;
constexpr std::uint8_t kNoFilter = 0;

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A chunk: its length, type and data, and the CRC of type and data.
void PutChunk(std::string& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  PutBigEndian(out, static_cast<std::uint32_t>(size));
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32_z(crc, data, size);
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Eight indices of Depth bits, one a byte in `eight` (the first in the low
// byte), packed the first in the high bits: 4, 2 or 1 bytes in the low bytes
// of the result, the first lowest. Neighbours are merged pairwise, in place,
// a few shifts for eight pixels.
template <int Depth>
std::uint64_t PackEight(std::uint64_t eight) {
  if constexpr (Depth == 1) {
    // Each index's bit lands, by the multiplication, in the top byte.
    return (eight * 0x8040201008040201ULL) >> 56;
  } else {
    // Pairs of pixels into their even bytes...
    std::uint64_t v = ((eight << Depth) | (eight >> 8)) & 0x00FF00FF00FF00FFULL;
    if constexpr (Depth == 2) {
      // ...and pairs of pairs into bytes 0 and 4.
      v = ((v << 4) | (v >> 16)) & 0x000000FF000000FFULL;
      return (v | (v >> 24)) & 0xFFFF;
    } else {
      v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
      return (v | (v >> 16)) & 0xFFFFFFFFULL;
    }
  }
}

// Packs a row of indices at Depth bits each, the leftmost pixel in the high
// bits; a fixed depth lets the compiler do it without a division.
template <int Depth>
void PackRow(const std::uint8_t* line, int width, std::uint8_t* row) {
  constexpr int kPerByte = 8 / Depth;
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 8 <= width; x += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, line + x, sizeof eight);
      const std::uint64_t packed = PackEight<Depth>(eight);
      std::memcpy(row, &packed, Depth);
      row += Depth;
    }
  }
  for (; x + kPerByte <= width; x += kPerByte) {
    unsigned byte = 0;
    for (int i = 0; i < kPerByte; ++i) byte = (byte << Depth) | line[x + i];
    *row++ = static_cast<std::uint8_t>(byte);
  }
  if (x == width) return;
  unsigned byte = 0;
  int filled = 0;
  for (; x < width; ++x, ++filled) byte = (byte << Depth) | line[x];
  *row = static_cast<std::uint8_t>(byte << (Depth * (kPerByte - filled)));
}

// The image's rows as stored: each a filter byte, then the packed indices.
void PackRows(std::span<const std::uint8_t> indices, int width, int height, int depth,
              std::vector<std::uint8_t>& rows) {
  const std::size_t stride = 1 + (static_cast<std::size_t>(width) * depth + 7) / 8;
  rows.resize(stride * height);  // every byte is written below
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rows.data() + stride * y;
    const std::uint8_t* line = indices.data() + static_cast<std::size_t>(y) * width;
    *row++ = kNoFilter;
    switch (depth) {
      case 1:
        PackRow<1>(line, width, row);
        break;
      case 2:
        PackRow<2>(line, width, row);
        break;
      case 4:
        PackRow<4>(line, width, row);
        break;
      default:
        std::copy_n(line, width, row);
        break;
    }
  }
}

// One deflate stream for the life of the thread, reset for each image: its
// tables and window are set up once.
class Deflater {
 public:
  Deflater() {
    if (deflateInit(&stream_, kCompressionLevel) != Z_OK) throw std::runtime_error("no zlib");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  const std::vector<std::uint8_t>& Compress(const std::vector<std::uint8_t>& input) {
    deflateReset(&stream_);
    output_.resize(deflateBound(&stream_, static_cast<uLong>(input.size())));
    stream_.next_in = const_cast<Bytef*>(input.data());
    stream_.avail_in = static_cast<uInt>(input.size());
    stream_.next_out = output_.data();
    stream_.avail_out = static_cast<uInt>(output_.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END)
      throw std::runtime_error("the PNG encoder failed");
    output_.resize(stream_.total_out);
    return output_;
  }

 private:
  z_stream stream_{};
  std::vector<std::uint8_t> output_;
};

}  // namespace

std::string EncodeIndexedPng(std::span<const std::uint8_t> indices, int width, int height,
                             std::span<const platform::Rgb> palette) {
  // Rows and output each under 4 GiB, as zlib counts.
  constexpr int kLargestSide = 16384;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide ||
      indices.size() < static_cast<std::size_t>(width) * height || palette.empty() ||
      palette.size() > 256)
    throw std::runtime_error("cannot encode a PNG of no pixels");
  const std::size_t colours = palette.size();
  const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;

  static thread_local std::vector<std::uint8_t> rows;
  static thread_local Deflater deflater;
  PackRows(indices, width, height, depth, rows);
  const std::vector<std::uint8_t>& compressed = deflater.Compress(rows);

  std::string out(kSignature.begin(), kSignature.end());
  out.reserve(out.size() + 3 * 12 + 13 + 3 * colours + compressed.size() + 12);
  std::array<std::uint8_t, 13> header{};
  const auto put32 = [&header](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  put32(0, static_cast<std::uint32_t>(width));
  put32(4, static_cast<std::uint32_t>(height));
  header[8] = static_cast<std::uint8_t>(depth);
  header[9] = kPaletteColourType;  // compression, filter and interlace methods stay 0
  PutChunk(out, "IHDR", header.data(), header.size());
  std::vector<std::uint8_t> entries;
  entries.reserve(3 * colours);
  for (const platform::Rgb& colour : palette)
    entries.insert(entries.end(), {colour.r, colour.g, colour.b});
  PutChunk(out, "PLTE", entries.data(), entries.size());
  PutChunk(out, "IDAT", compressed.data(), compressed.size());
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace host
