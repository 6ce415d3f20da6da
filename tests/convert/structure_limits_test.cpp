#include "convert/structure_limits.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
  Append32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Append32(out, static_cast<std::uint32_t>(
                    crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG's structure: the signature, a header, `texts` text chunks of `size`
// bytes each, image data and the end.
Bytes Png(int texts, std::size_t size) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", Bytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
  for (int i = 0; i < texts; ++i) AppendChunk(png, "zTXt", Bytes(size, 'x'));
  AppendChunk(png, "IDAT", Bytes(100, 0));
  AppendChunk(png, "IEND", {});
  return png;
}

// A JPEG's structure: `scans` scan headers, each with a byte of data.
Bytes Jpeg(int scans) {
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00};
  for (int i = 0; i < scans; ++i) {
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    jpeg.insert(jpeg.end(), {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0});  // data, a stuffed FF, RST0
  }
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  return jpeg;
}

std::string PngRefusal(const Bytes& bytes) {
  return put_convert::CheckPngChunks(put_convert::MemoryReader(bytes));
}
std::string JpegRefusal(const Bytes& bytes) {
  return put_convert::CheckJpegScans(put_convert::MemoryReader(bytes));
}

TEST(StructureLimitsTest, PngsWithTooMuchBesidesTheirPixelsAreRefused) {
  EXPECT_EQ(PngRefusal(Png(3, 100)), "");
  EXPECT_EQ(PngRefusal(Png(64, 100)), "");
  // The bomb: many compressed texts, each small in the file.
  EXPECT_NE(PngRefusal(Png(200, 7000)).find("more than 64 chunks"), std::string::npos);
  EXPECT_NE(PngRefusal(Png(2, 3 * 1024 * 1024)).find("more than 4 MiB"), std::string::npos);
  // A file cut short is the decoder's to judge.
  Bytes cut = Png(3, 100);
  cut.resize(cut.size() / 2);
  EXPECT_EQ(PngRefusal(cut), "");
}

TEST(StructureLimitsTest, JpegsWithTooManyScansAreRefused) {
  EXPECT_EQ(JpegRefusal(Jpeg(1)), "");
  EXPECT_EQ(JpegRefusal(Jpeg(300)), "");
  EXPECT_NE(JpegRefusal(Jpeg(3000)).find("more than 300 scans"), std::string::npos);
}

}  // namespace
