#include "convert/bmp_decoding.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace put_convert {

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;
constexpr std::size_t kFileHeader = 14;
// Rows wider than this are refused by the caller long before; the decoder
// keeps its own bound so that it never trusts a width for an allocation.
constexpr int kWidestRow = 1 << 20;

std::uint32_t Le16(const std::uint8_t* p) {
  return p[0] | (p[1] << 8u);
}
std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8u) | (p[2] << 16u) | (static_cast<std::uint32_t>(p[3]) << 24u);
}

bool Contiguous(std::uint32_t mask) {
  if (mask == 0) return true;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// A channel's bits scaled to 0..255.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const std::uint64_t value = (pixel & mask) >> std::countr_zero(mask);
  const std::uint64_t top = mask >> std::countr_zero(mask);
  return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

void PutColour(std::uint8_t* rgba, std::uint32_t colour, std::uint8_t alpha = 255) {
  rgba[0] = static_cast<std::uint8_t>(colour >> 16);
  rgba[1] = static_cast<std::uint8_t>(colour >> 8);
  rgba[2] = static_cast<std::uint8_t>(colour);
  rgba[3] = alpha;
}

class RleDecoder {
 public:
  RleDecoder(const ByteReader& file, const BmpLayout& layout, const RgbaRow& row)
      : layout_(layout),
        emit_(row),
        in_(file, layout.pixelOffset),
        rgba_(static_cast<std::size_t>(layout.width) * 4) {
    Clear();
  }

  std::string Run() {
    const bool four = layout_.compression == kRle4;
    for (;;) {
      std::uint8_t count = 0, value = 0;
      if (!in_.Next(count) || !in_.Next(value)) return "the run-length data ends early";
      if (count > 0) {
        for (int i = 0; i < count; ++i) Put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
        continue;
      }
      if (value == 0) {  // end of a line
        if (EndRow()) return {};
      } else if (value == 1) {  // end of the picture: the rest stays blank
        while (!EndRow()) {
        }
        return {};
      } else if (value == 2) {  // move right and up
        std::uint8_t dx = 0, dy = 0;
        if (!in_.Next(dx) || !in_.Next(dy)) return "the run-length data ends early";
        for (int i = 0; i < dy; ++i) {
          const int x = x_;
          if (EndRow()) return {};
          x_ = x;
        }
        x_ = std::min(x_ + dx, layout_.width);
      } else {  // a literal run, padded to a whole number of 16-bit words
        const int bytes = four ? (value + 1) / 2 : value;
        std::uint8_t byte = 0;
        for (int i = 0; i < bytes; ++i) {
          if (!in_.Next(byte)) return "the run-length data ends early";
          if (four) {
            Put(byte >> 4);
            if (2 * i + 1 < value) Put(byte & 15);
          } else {
            Put(byte);
          }
        }
        if (bytes % 2 != 0 && !in_.Next(byte)) return "the run-length data ends early";
      }
    }
  }

 private:
  void Clear() {
    const std::uint32_t blank = layout_.palette.empty() ? 0 : layout_.palette[0];
    for (std::size_t i = 0; i < rgba_.size(); i += 4) PutColour(&rgba_[i], blank);
    x_ = 0;
  }
  void Put(unsigned index) {
    if (x_ < layout_.width) {
      const std::uint32_t colour = index < layout_.palette.size() ? layout_.palette[index] : 0;
      PutColour(&rgba_[static_cast<std::size_t>(x_) * 4], colour);
    }
    if (x_ <= layout_.width) ++x_;
  }
  // True when that was the last row.
  bool EndRow() {
    if (y_ < layout_.height) emit_(layout_.height - 1 - y_, rgba_.data());
    ++y_;
    Clear();
    return y_ >= layout_.height;
  }

  const BmpLayout& layout_;
  const RgbaRow& emit_;
  ForwardReader in_;
  std::vector<std::uint8_t> rgba_;
  int x_ = 0, y_ = 0;
};

}  // namespace

bool LooksLikeBmp(std::span<const std::uint8_t> start) {
  return start.size() >= 2 && start[0] == 'B' && start[1] == 'M';
}

std::string ReadBmpLayout(const ByteReader& file, BmpLayout& layout) {
  std::uint8_t header[kFileHeader + 124 + 16] = {};
  const std::size_t got = file.ReadAt(0, header);
  if (got < kFileHeader + 12 || !LooksLikeBmp({header, got})) return "not a bitmap file";
  layout.pixelOffset = Le32(header + 10);
  const std::uint32_t infoSize = Le32(header + 14);
  const std::uint8_t* info = header + kFileHeader;
  std::uint32_t planes = 0, colours = 0;
  std::size_t paletteEntry = 4;
  if (infoSize == 12) {  // OS/2 1.x
    layout.width = static_cast<int>(Le16(info + 4));
    layout.height = static_cast<int>(Le16(info + 6));
    planes = Le16(info + 8);
    layout.bitsPerPixel = static_cast<int>(Le16(info + 10));
    paletteEntry = 3;
  } else if (infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 108 ||
             infoSize == 124) {
    if (got < kFileHeader + infoSize) return "the bitmap header is cut short";
    const auto width = static_cast<std::int32_t>(Le32(info + 4));
    const auto height = static_cast<std::int32_t>(Le32(info + 8));
    if (width <= 0 || height == 0 || height == INT32_MIN) return "the bitmap has no pixels";
    layout.width = width;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    planes = Le16(info + 12);
    layout.bitsPerPixel = static_cast<int>(Le16(info + 14));
    layout.compression = Le32(info + 16);
    colours = Le32(info + 32);
  } else {
    return "a bitmap header of an unknown kind";
  }
  if (layout.width <= 0 || layout.height <= 0) return "the bitmap has no pixels";
  if (planes != 1) return "a bitmap with more than one plane";

  const int bits = layout.bitsPerPixel;
  const std::uint32_t compression = layout.compression;
  const bool fields = compression == kBitFields || compression == kAlphaBitFields;
  const bool valid = (compression == kRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 ||
                                              bits == 24 || bits == 32)) ||
                     (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4) ||
                     (fields && (bits == 16 || bits == 32));
  if (!valid) return "a bitmap compression or depth that is not read";
  if ((compression == kRle8 || compression == kRle4) && layout.topDown) {
    return "a run-length bitmap stored top down";
  }

  std::uint64_t paletteOffset = kFileHeader + infoSize;
  if (bits == 16) {
    layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
  } else if (bits == 32) {
    layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
  }
  if (fields) {
    const int count = compression == kAlphaBitFields ? 4 : 3;
    std::uint8_t masks[16] = {};
    if (infoSize == 40) {
      // The masks follow the header.
      if (file.ReadAt(paletteOffset, {masks, static_cast<std::size_t>(count) * 4}) !=
          static_cast<std::size_t>(count) * 4) {
        return "the bitmap's colour masks are cut short";
      }
      paletteOffset += static_cast<std::uint64_t>(count) * 4;
    } else {
      std::memcpy(masks, info + 40, infoSize >= 56 ? 16 : 12);
    }
    for (int i = 0; i < 4; ++i)
      layout.masks[i] = i < count || infoSize >= 56 ? Le32(masks + 4 * i) : 0;
    for (const std::uint32_t mask : layout.masks) {
      if (!Contiguous(mask)) return "a bitmap colour mask with gaps";
    }
  }

  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    if (colours == 0) colours = most;
    if (colours > most) return "a bitmap palette larger than its depth allows";
    std::vector<std::uint8_t> entries(colours * paletteEntry);
    if (file.ReadAt(paletteOffset, entries) != entries.size())
      return "the bitmap's palette is cut short";
    layout.palette.resize(colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint8_t* e = &entries[i * paletteEntry];
      layout.palette[i] = (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
  }

  return {};
}

std::string DecodeBmp(const ByteReader& file, const BmpLayout& layout, const RgbaRow& row) {
  if (layout.width <= 0 || layout.width > kWidestRow || layout.height <= 0) {
    return "the bitmap has no pixels";
  }
  if (layout.pixelOffset >= file.Size()) return "the bitmap has no pixel data";
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    return RleDecoder(file, layout, row).Run();
  }
  const int bits = layout.bitsPerPixel;
  const std::size_t stride = (static_cast<std::size_t>(layout.width) * bits + 31) / 32 * 4;
  // Checked before any row is decoded: a short file costs no work.
  if (static_cast<std::uint64_t>(layout.height) > (file.Size() - layout.pixelOffset) / stride) {
    return "the bitmap's pixel data is cut short";
  }
  std::vector<std::uint8_t> raw(stride);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layout.width) * 4);
  const bool alpha = layout.masks[3] != 0;
  for (int i = 0; i < layout.height; ++i) {
    if (file.ReadAt(layout.pixelOffset + static_cast<std::uint64_t>(i) * stride, raw) != stride) {
      return "the bitmap's pixel data is cut short";
    }
    for (int x = 0; x < layout.width; ++x) {
      std::uint8_t* out = &rgba[static_cast<std::size_t>(x) * 4];
      const auto bit = static_cast<std::size_t>(x) * bits;
      if (bits <= 8) {
        const unsigned index = (raw[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        PutColour(out, index < layout.palette.size() ? layout.palette[index] : 0);
      } else if (bits == 24) {
        const std::uint8_t* p = &raw[bit / 8];
        PutColour(out, (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
      } else {
        const std::uint32_t pixel = bits == 16 ? Le16(&raw[bit / 8]) : Le32(&raw[bit / 8]);
        out[0] = Channel(pixel, layout.masks[0]);
        out[1] = Channel(pixel, layout.masks[1]);
        out[2] = Channel(pixel, layout.masks[2]);
        out[3] = alpha ? Channel(pixel, layout.masks[3]) : 255;
      }
    }
    row(layout.topDown ? i : layout.height - 1 - i, rgba.data());
  }
  return {};
}

}  // namespace put_convert
