#include "host/render/png.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// Decoded by an independent reader, so the test checks the file, not the writer.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "host/render/renderer.h"
#include "host/render/screen_png.h"
#include "support/machine_fixture.h"

namespace {

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // the renderer's layout, alpha 0xFF
};

Decoded Decode(const std::string& png) {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &width, &height, &channels, 4),
      stbi_image_free);
  Decoded decoded{width, height, {}};
  if (!data) return decoded;
  const auto* words = reinterpret_cast<const std::uint32_t*>(data.get());
  decoded.pixels.assign(words, words + static_cast<std::size_t>(width) * height);
  return decoded;
}

// IHDR's bit depth and colour type, right after the signature and the chunk header.
std::pair<int, int> DepthAndType(const std::string& png) {
  return {static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25])};
}

class PngTest : public MachineTest {};

TEST_F(PngTest, ARenderedScreenComesBackPixelForPixelInFourBits) {
  // Every colour on every background, so all 16 are there.
  for (int i = 0; i < 2000; ++i)
    machine.WriteTextCell(i % 80, i / 80,
                          static_cast<std::uint16_t>((i % 256) << 8 | (i * 7) % 256));
  const host::FrameSize size = host::RenderedSize(9);
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
  host::RenderScreen(machine.video, 0, 9, frame);

  const std::string png = host::EncodePng(frame, size.width, size.height);
  EXPECT_EQ(DepthAndType(png), std::make_pair(4, 3)) << "indexed, 4 bits a pixel";
  const Decoded decoded = Decode(png);
  ASSERT_EQ(decoded.width, size.width);
  ASSERT_EQ(decoded.height, size.height);
  for (std::size_t i = 0; i < frame.size(); ++i)
    ASSERT_EQ(decoded.pixels[i], frame[i] | 0xFF000000u) << "pixel " << i;
}

// Shots are drawn straight as indices: the same pixels, in as few bits as
// the colours on screen need, whatever the palette maps two numbers to.
TEST_F(PngTest, AScreenShotHasTheRenderedPixelsInTheFewestBits) {
  struct Case {
    const char* what;
    int dots;
    std::uint16_t cell;  // written on every cell
    bool otherPair;      // one cell in two other colours
    bool sameColours;    // the palette makes colours 1 and 4 one
    int depth;
  };
  const Case cases[] = {
      {"two colours", 9, 0x1F00 | 'A', false, false, 1},
      {"two numbers, one colour", 8, 0x1400 | 0xDB, false, true, 1},
      {"blinking, the cursor, four colours", 9, 0x9F00 | 0xC4, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 2000; ++i) machine.WriteTextCell(i % 80, i / 80, c.cell);
    if (c.otherPair) machine.WriteTextCell(5, 5, 0x2E00 | 'x');
    if (c.sameColours) {
      std::array<std::uint8_t, 17> palette = machine.video.Palette();
      palette[4] = palette[1];
      machine.video.SetPalette(palette);
    }
    const host::FrameSize size = host::RenderedSize(c.dots);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(size.width) * size.height);
    host::RenderScreen(machine.video, 0, c.dots, frame);
    const std::string png = host::EncodeScreenPng(machine.video, 0, c.dots);
    EXPECT_EQ(DepthAndType(png), std::make_pair(c.depth, 3));
    const Decoded decoded = Decode(png);
    ASSERT_EQ(decoded.width, size.width);
    ASSERT_EQ(decoded.height, size.height);
    for (std::size_t i = 0; i < frame.size(); ++i)
      ASSERT_EQ(decoded.pixels[i], frame[i] | 0xFF000000u) << "pixel " << i;
  }
}

TEST(PngImageTest, TheDepthFollowsTheColoursAndEveryPixelSurvives) {
  struct Case {
    const char* name;
    int colours;
    std::pair<int, int> depthAndType;
  };
  const Case cases[] = {
      {"two colours", 2, {1, 3}},
      {"four", 4, {2, 3}},
      {"256", 256, {8, 3}},
      {"more than a palette holds", 1000, {8, 2}},
  };
  for (const Case& c : cases) {
    const int width = 37, height = 29;  // rows that end inside a byte
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) {
      const auto n = static_cast<std::uint32_t>(i * 7919 % c.colours);
      pixels.push_back(0xFF000000u | n * 2654435761u >> 8);
    }
    const std::string png = host::EncodePng(pixels, width, height);
    EXPECT_EQ(DepthAndType(png), c.depthAndType) << c.name;
    const Decoded decoded = Decode(png);
    ASSERT_EQ(decoded.pixels.size(), pixels.size()) << c.name;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(decoded.pixels[i], pixels[i]) << c.name << " pixel " << i;
  }
}

}  // namespace
