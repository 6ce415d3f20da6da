#include "convert/image_loading.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/srgb.h"

namespace {

using put_convert::DecodeImage;
using put_convert::LoadedImage;
using Bytes = std::vector<std::uint8_t>;

// The 4x2 image every encoding below holds: black, white, red, white over
// white, black, white, red.
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000;
constexpr std::uint32_t kPixels[2][4] = {{kBlack, kWhite, kRed, kWhite},
                                         {kWhite, kBlack, kWhite, kRed}};
const float kRedLight = 0.2126f;

void Append16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Append32(Bytes& out, std::uint32_t v) {
  Append16(out, v & 0xFFFF);
  Append16(out, v >> 16);
}

// A bitmap file around the given pixel data, with a 40-byte header (or the
// 12-byte OS/2 one), extra bytes after it (masks) and a palette.
Bytes Bmp(int bits, std::uint32_t compression, int height, const Bytes& pixels,
          const std::vector<std::uint32_t>& palette = {}, const Bytes& extra = {},
          bool os2 = false) {
  const std::uint32_t infoSize = os2 ? 12 : 40;
  const std::uint32_t entry = os2 ? 3 : 4;
  const std::uint32_t offset =
      14 + infoSize + static_cast<std::uint32_t>(extra.size() + palette.size() * entry);
  Bytes out{'B', 'M'};
  Append32(out, offset + static_cast<std::uint32_t>(pixels.size()));
  Append32(out, 0);
  Append32(out, offset);
  Append32(out, infoSize);
  if (os2) {
    Append16(out, 4);
    Append16(out, static_cast<std::uint32_t>(height));
    Append16(out, 1);
    Append16(out, static_cast<std::uint32_t>(bits));
  } else {
    Append32(out, 4);
    Append32(out, static_cast<std::uint32_t>(height));
    Append16(out, 1);
    Append16(out, static_cast<std::uint32_t>(bits));
    Append32(out, compression);
    Append32(out, static_cast<std::uint32_t>(pixels.size()));
    Append32(out, 2835);
    Append32(out, 2835);
    Append32(out, static_cast<std::uint32_t>(palette.size()));
    Append32(out, 0);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  for (const std::uint32_t colour : palette) {
    out.push_back(static_cast<std::uint8_t>(colour));
    out.push_back(static_cast<std::uint8_t>(colour >> 8));
    out.push_back(static_cast<std::uint8_t>(colour >> 16));
    if (!os2) out.push_back(0);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Rows bottom up (or top down), each made by `row` and padded to 4 bytes.
template <typename Row>
Bytes Rows(bool topDown, Row row) {
  Bytes out;
  for (int i = 0; i < 2; ++i) {
    Bytes bytes = row(topDown ? i : 1 - i);
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::uint8_t Index(std::uint32_t colour) {
  return colour == kBlack ? 0 : colour == kWhite ? 1 : 2;
}

Bytes Encoding24(bool topDown) {
  return Rows(topDown, [](int y) {
    Bytes row;
    for (const std::uint32_t c : kPixels[y]) {
      row.insert(row.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c >> 16)});
    }
    return row;
  });
}

Bytes Pnm(const std::string& header, const Bytes& samples) {
  Bytes out(header.begin(), header.end());
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A PNG written by libpng: kPixels in the given colour type, depth and
// interlacing, or only the header of an image of another size.
Bytes Png(int type, int depth, bool interlaced, int width = 4, int height = 2) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
               type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const png_color palette[] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 3);
  png_write_info(png, info);
  if (width == 4) {
    std::vector<Bytes> rows(2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        const std::uint32_t c = kPixels[y][x];
        if (type == PNG_COLOR_TYPE_PALETTE) {
          if (x % 4 == 0) rows[y].push_back(0);
          rows[y].back() |= static_cast<std::uint8_t>(Index(c) << (6 - 2 * x));
          continue;
        }
        for (const int shift : {16, 8, 0, -1}) {
          if (shift < 0 && type != PNG_COLOR_TYPE_RGB_ALPHA) break;
          const auto sample = static_cast<std::uint8_t>(shift < 0 ? 0xFF : c >> shift);
          rows[y].insert(rows[y].end(), static_cast<std::size_t>(depth / 8), sample);
        }
      }
    }
    png_bytep pointers[2] = {rows[0].data(), rows[1].data()};
    png_write_image(png, pointers);
    png_write_end(png, nullptr);
  } else {
    // The start of the pixels, which is where a decoder knows the header ends.
    const png_byte idat[] = {'I', 'D', 'A', 'T', 0};
    png_write_chunk(png, idat, nullptr, 0);
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

struct Encoding {
  const char* name;
  Bytes bytes;
};

std::vector<Encoding> Encodings() {
  const std::vector<std::uint32_t> palette = {kBlack, kWhite, kRed};
  std::vector<Encoding> encodings;
  encodings.push_back({"bmp 24", Bmp(24, 0, 2, Encoding24(false))});
  encodings.push_back({"bmp 24 top down", Bmp(24, 0, -2, Encoding24(true))});
  encodings.push_back({"bmp os/2 24", Bmp(24, 0, 2, Encoding24(false), {}, {}, true)});
  encodings.push_back({"bmp 8", Bmp(8, 0, 2,
                                    Rows(false,
                                         [](int y) {
                                           Bytes row;
                                           for (const auto c : kPixels[y]) row.push_back(Index(c));
                                           return row;
                                         }),
                                    palette)});
  encodings.push_back(
      {"bmp 4",
       Bmp(4, 0, 2,
           Rows(false,
                [](int y) {
                  return Bytes{
                      static_cast<std::uint8_t>(Index(kPixels[y][0]) << 4 | Index(kPixels[y][1])),
                      static_cast<std::uint8_t>(Index(kPixels[y][2]) << 4 | Index(kPixels[y][3]))};
                }),
           palette)});
  // The bottom row first, as runs of one pixel; the top one as a literal run.
  encodings.push_back(
      {"bmp rle8",
       Bmp(8, 1, 2, {1, 1, 1, 0, 1, 1, 1, 2, 0, 0, 0, 4, 0, 1, 2, 1, 0, 0, 0, 1}, palette)});
  encodings.push_back(
      {"bmp rle4", Bmp(4, 2, 2, {2, 0x10, 2, 0x12, 0, 0, 0, 4, 0x01, 0x21, 0, 1}, palette)});
  Bytes masks;
  for (const std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Append32(masks, mask);
  encodings.push_back({"bmp 16 bit fields", Bmp(16, 3, 2,
                                                Rows(false,
                                                     [](int y) {
                                                       Bytes row;
                                                       for (const auto c : kPixels[y]) {
                                                         const std::uint32_t v =
                                                             (c & 0xF80000) >> 8 |
                                                             (c & 0xFC00) >> 5 | (c & 0xF8) >> 3;
                                                         Append16(row, v);
                                                       }
                                                       return row;
                                                     }),
                                                {}, masks)});
  encodings.push_back({"ppm text", Text("P3\n# made by hand\n4 2\n15\n0 0 0 15 15 15 15 0 0 "
                                        "15 15 15\n15 15 15 0 0 0 15 15 15 15 0 0\n")});
  Bytes binary, deep;
  for (const auto& row : kPixels) {
    for (const auto c : row) {
      for (const int shift : {16, 8, 0}) {
        binary.push_back(static_cast<std::uint8_t>(c >> shift));
        deep.insert(deep.end(), 2, static_cast<std::uint8_t>(c >> shift));
      }
    }
  }
  encodings.push_back({"ppm", Pnm("P6 4 2 255\n", binary)});
  encodings.push_back({"ppm 16 bit", Pnm("P6\n4 2\n65535\n", deep)});
  encodings.push_back({"png", Png(PNG_COLOR_TYPE_RGB, 8, false)});
  encodings.push_back({"png interlaced", Png(PNG_COLOR_TYPE_RGB, 8, true)});
  encodings.push_back({"png rgba 16 bit", Png(PNG_COLOR_TYPE_RGB_ALPHA, 16, false)});
  encodings.push_back({"png palette 2 bit", Png(PNG_COLOR_TYPE_PALETTE, 2, false)});
  return encodings;
}

float Light(std::uint32_t colour) {
  return colour == kBlack ? 0.0f : colour == kWhite ? 1.0f : kRedLight;
}

TEST(ImageLoadingTest, EveryKindOfBitmapAndNetpbmFileGivesTheSameLight) {
  for (const Encoding& e : Encodings()) {
    const LoadedImage loaded = DecodeImage(e.bytes, e.name, 0.0f);
    ASSERT_TRUE(loaded.image) << e.name << ": " << loaded.error;
    ASSERT_EQ(loaded.image->width, 4) << e.name;
    ASSERT_EQ(loaded.image->height, 2) << e.name;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(loaded.image->At(x, y), Light(kPixels[y][x]), 0.002)
            << e.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(ImageLoadingTest, GrayNetpbmFilesAndBitmapsOfOneBit) {
  // Black, white, black, white over white, black, white, black (a bitmap's 1 is black).
  const std::vector<Encoding> encodings = {
      {"pbm text", Text("P1 4 2 1010 0 1 0 1")},
      {"pbm", Pnm("P4 4 2\n", {0b1010'0000, 0b0101'0000})},
      {"pgm text", Text("P2 4 2 1 0 1 0 1 1 0 1 0")},
      {"pgm", Pnm("P5 4 2 255\n", {0, 255, 0, 255, 255, 0, 255, 0})},
      {"bmp 1", Bmp(1, 0, 2, Bytes{0b1010'0000, 0, 0, 0, 0b0101'0000, 0, 0, 0}, {kBlack, kWhite})},
  };
  for (const Encoding& e : encodings) {
    const LoadedImage loaded = DecodeImage(e.bytes, e.name, 0.0f);
    ASSERT_TRUE(loaded.image) << e.name << ": " << loaded.error;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(loaded.image->At(x, y), (x + y) % 2 == 1 ? 1.0f : 0.0f) << e.name;
      }
    }
  }
}

// Whatever a file holds, decoding it ends in an image or one error line,
// never outside its bytes: every prefix of every encoding is tried.
TEST(ImageLoadingTest, EveryCutOfAFileDecodesOrFailsCleanly) {
  for (const Encoding& e : Encodings()) {
    for (std::size_t length = 0; length < e.bytes.size(); ++length) {
      const std::vector<std::uint8_t> cut(e.bytes.begin(), e.bytes.begin() + length);
      const LoadedImage loaded = DecodeImage(cut, e.name, 0.0f);
      EXPECT_TRUE(loaded.image.has_value() != !loaded.error.empty()) << e.name << " " << length;
    }
  }
}

TEST(ImageLoadingTest, HostileHeadersAreRefusedBeforeDecoding) {
  Bytes wide = Bmp(24, 0, 2, Encoding24(false));
  wide[18] = 0xFF, wide[19] = 0xFF, wide[20] = 0xFF, wide[21] = 0x7F;  // 2^31 - 1 wide
  Bytes tall = Bmp(8, 1, 30000, {0, 1}, {kBlack});
  tall[18] = 0x30, tall[19] = 0x75;  // 30000 wide as well
  Bytes gif = Text("GIF89a");
  Append16(gif, 65535);
  Append16(gif, 65535);
  gif.insert(gif.end(), {0x00, 0x00, 0x00, 0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x08,
                         0x02, 0x00, 0x01, 0x00, 0x3B});
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wide.bmp", wide, "wide.bmp: the image is 2147483647x2 pixels"},
      {"tall.bmp", tall, "tall.bmp: the image is 30000x30000 pixels"},
      {"huge.gif", gif, "huge.gif: the image is 65535x65535 pixels"},
      {"huge.pgm", Text("P5 99999 99999 255\n"), "huge.pgm: the image is 99999x99999 pixels"},
      {"huge.png", Png(PNG_COLOR_TYPE_GRAY, 8, false, 20000, 20000),
       "huge.png: the image is 20000x20000 pixels"},
      {"interlaced.png", Png(PNG_COLOR_TYPE_RGB_ALPHA, 16, true, 6000, 4000),
       "interlaced.png: the image is 6000x4000 pixels; at most 16384 a side and 15 megapixels "
       "in all are read from an interlaced PNG"},
      {"pam.pnm", Text("P7\nWIDTH 1\n"), "pam.pnm: not an image that can be read"},
      {"image.tga", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x10, 0x10, 0x10, 24, 0},
       "image.tga: not an image that can be read"},
      {"palette.bmp", Bmp(8, 0, 2, Bytes(8), std::vector<std::uint32_t>(257)),
       "palette.bmp: cannot decode the image"},
      {"gaps.bmp",
       Bmp(16, 3, 2, Bytes(16), {}, Bytes{0x0F, 0xF0, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}),
       "gaps.bmp: cannot decode the image"},
      {"planes.bmp",
       [] {
         Bytes b = Bmp(24, 0, 2, Encoding24(false));
         b[26] = 2;
         return b;
       }(),
       "planes.bmp: cannot decode the image"},
  };
  for (const Case& c : cases) {
    const LoadedImage loaded = DecodeImage(c.bytes, c.name, 0.0f);
    EXPECT_FALSE(loaded.image) << c.name;
    EXPECT_EQ(loaded.error.rfind(c.error, 0), 0u) << loaded.error;
  }
}

TEST(ImageLoadingTest, RunLengthCodesThatLeaveThePictureAreClipped) {
  // A run and a literal longer than the row, a move past the right edge and
  // one past the top: what falls outside is dropped.
  const Bytes bytes =
      Bmp(8, 1, 2, {200, 1, 0, 5, 1, 2, 1, 2, 1, 0, 0, 2, 250, 0, 1, 2, 0, 2, 0, 200},
          {kBlack, kWhite, kRed});
  const LoadedImage loaded = DecodeImage(bytes, "runs.bmp", 0.0f);
  ASSERT_TRUE(loaded.image) << loaded.error;
  EXPECT_EQ(loaded.image->At(3, 1), 1.0f);  // the first run's white, cut at the edge
}

// Files a large image comes in are averaged down as they are read, and the
// image's own size is still told.
TEST(ImageLoadingTest, LargeImagesAreAveragedOnTheWayIn) {
  Bytes gray = Text("P5 4000 1000 255\n");
  for (int i = 0; i < 4000 * 1000; ++i) gray.push_back(i / 4000 % 2 == 0 ? 0 : 255);
  const LoadedImage loaded = DecodeImage(gray, "large.pgm", 0.0f);
  ASSERT_TRUE(loaded.image) << loaded.error;
  EXPECT_EQ(loaded.width, 4000);
  EXPECT_EQ(loaded.height, 1000);
  EXPECT_LT(loaded.image->width, 4000);
  EXPECT_GE(loaded.image->width, 2 * 536);
  EXPECT_GE(loaded.image->height, 2 * 224);
  EXPECT_NEAR(loaded.image->At(100, 100), 0.5f, 0.001f);  // every other row lit
}

}  // namespace
