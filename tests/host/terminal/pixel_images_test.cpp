#include "host/terminal/pixel_images.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <stdexcept>

namespace {

using host::Image;

constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | std::uint32_t{b} << 16 | std::uint32_t{g} << 8 | r;
}
constexpr std::uint32_t kBlue = Rgba(0, 0, 170), kWhite = Rgba(255, 255, 255),
                        kBrown = Rgba(170, 85, 0);

// A picture with every colour in odd places, 13 rows: two bands and a part one.
Image Sample() {
  Image image{11, 13, {}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      image.pixels.push_back((x * y) % 7 == 3 ? kWhite : (x + y) % 5 == 0 ? kBrown : kBlue);
  }
  return image;
}

// Reads back a sixel image as a terminal paints it: the pixels given a colour
// on a canvas of `fill`, in 0-255 levels from the percentages.
Image DecodeSixel(const std::string& bytes, int width, int height, std::uint32_t fill) {
  Image canvas{width, height, std::vector<std::uint32_t>(width * height, fill)};
  std::map<int, std::uint32_t> colours;
  std::size_t at = bytes.find('q') + 1;
  int x = 0, band = 0, colour = 0;
  auto number = [&] {
    int value = 0;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))
      value = value * 10 + (bytes[at++] - '0');
    return value;
  };
  auto paint = [&](char sixel, int count) {
    for (int i = 0; i < count; ++i, ++x) {
      for (int k = 0; k < 6; ++k) {
        if (((sixel - '?') >> k & 1) && band * 6 + k < height && x < width)
          canvas.pixels[(band * 6 + k) * width + x] = colours.at(colour);
      }
    }
  };
  while (at < bytes.size() && bytes[at] != '\x1b') {
    const char c = bytes[at++];
    if (c == '"') {
      for (int i = 0; i < 4; ++i, ++at) number();
      --at;
    } else if (c == '#') {
      colour = number();
      if (bytes[at] == ';') {
        ++at;
        number();
        std::uint32_t levels[3];
        for (auto& level : levels) {
          ++at;
          level = static_cast<std::uint32_t>(number() * 255 / 100);
        }
        colours[colour] = 0xFF000000u | levels[2] << 16 | levels[1] << 8 | levels[0];
      }
    } else if (c == '!') {
      const int count = number();
      paint(bytes[at++], count);
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c >= '?' && c <= '~') {
      paint(c, 1);
    }
  }
  return canvas;
}

std::uint32_t ThroughPercent(std::uint32_t pixel) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t level = pixel >> shift & 0xFF;
    out |= (level * 100 + 127) / 255 * 255 / 100 << shift;
  }
  return out;
}

TEST(SixelTest, EveryPixelComesBackInItsColourAtItsPlace) {
  const Image image = Sample();
  for (const auto& [left, top] : {std::pair{0, 0}, std::pair{5, 8}}) {
    const std::uint32_t kUntouched = Rgba(1, 2, 3);
    const Image shown = DecodeSixel(host::EncodeSixel(image, left, top), left + image.width,
                                    top + image.height, kUntouched);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const bool inside = x >= left && y >= top;
        const std::uint32_t want =
            inside ? ThroughPercent(image.pixels[(y - top) * image.width + x - left]) : kUntouched;
        ASSERT_EQ(shown.pixels[y * shown.width + x], want)
            << "at " << x << "," << y << " placed at " << left << "," << top;
      }
    }
  }
}

TEST(KittyTest, TheImageGoesWholeInChunksAndReplacesItsId) {
  Image image{300, 200, std::vector<std::uint32_t>(300 * 200, kBlue)};
  // Noise, so even packed the image takes several chunks.
  std::uint32_t noise = 12345;
  for (std::uint32_t& pixel : image.pixels) {
    noise = noise * 1103515245u + 12345u;
    if (noise >> 30 == 0) pixel = kWhite;
  }
  const std::string command = host::EncodeKitty(image, 7, 30, 10);
  EXPECT_TRUE(command.starts_with("\x1b_Ga=T,f=24,o=z,q=2,C=1,p=1,i=7,s=300,v=200,c=30,r=10,m=1;"))
      << command.substr(0, 80);

  std::string payload;
  int chunks = 0;
  for (std::size_t at = 0; (at = command.find("\x1b_G", at)) != std::string::npos; ++chunks) {
    const std::size_t start = command.find(';', at) + 1, end = command.find("\x1b\\", at);
    EXPECT_LE(end - start, 4096u);
    payload += command.substr(start, end - start);
    at = end;
  }
  EXPECT_GT(chunks, 1);
  EXPECT_NE(command.find("m=0;"), std::string::npos) << "the last chunk says it is";
  // Base64, then zlib, gives the RGB bytes.
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> packed;
  std::uint32_t group = 0;
  int bits = 0;
  for (char c : payload) {
    if (c == '=') break;
    group = group << 6 | static_cast<std::uint32_t>(kDigits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      packed.push_back(static_cast<std::uint8_t>(group >> bits));
    }
  }
  std::vector<std::uint8_t> rgb(image.pixels.size() * 3);
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), packed.size()), Z_OK);
  ASSERT_EQ(size, rgb.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t pixel = image.pixels[i];
    ASSERT_EQ(rgb[i * 3], pixel & 0xFF) << i;
    ASSERT_EQ(rgb[i * 3 + 1], pixel >> 8 & 0xFF) << i;
    ASSERT_EQ(rgb[i * 3 + 2], pixel >> 16 & 0xFF) << i;
  }
  EXPECT_EQ(host::KittyDelete(7), "\x1b_Ga=d,d=I,q=2,i=7\x1b\\");
}

TEST(CutCellsTest, EachTerminalCellShowsOnlyItsOwnGlyphCell) {
  // A 9-dot frame whose cells are numbered by colour.
  const int dots = 9;
  std::vector<std::uint32_t> frame(80 * dots * 400);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 80 * dots; ++x)
      frame[y * 80 * dots + x] = static_cast<std::uint32_t>((y / 16) * 80 + x / dots);
  }
  for (const host::CellPixels cell : {host::CellPixels{10, 20}, host::CellPixels{7, 13}}) {
    const Image image = host::CutCells(frame, dots, 3, 5, 4, 2, cell);
    ASSERT_EQ(image.width, 4 * cell.width);
    ASSERT_EQ(image.height, 2 * cell.height);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const auto expected =
            static_cast<std::uint32_t>((5 + y / cell.height) * 80 + 3 + x / cell.width);
        ASSERT_EQ(image.pixels[y * image.width + x], expected) << x << "," << y;
      }
    }
  }
}

}  // namespace
