#include "convert/structure_limits.h"

#include <array>
#include <cstdint>

namespace put_convert {

namespace {

constexpr std::uint64_t kPngSignature = 8;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

std::string CheckPngChunks(const ByteReader& file) {
  int ancillary = 0;
  std::uint64_t ancillaryBytes = 0;
  std::uint64_t at = kPngSignature;
  std::array<std::uint8_t, 8> header{};
  // Each chunk: its length, its type, its data and a checksum; the decoder
  // judges a broken file, this only counts.
  while (file.ReadAt(at, header) == header.size()) {
    const std::uint32_t length = BigEndian32(header.data());
    const bool isAncillary = (header[4] & 0x20) != 0;  // a lower-case first letter
    if (isAncillary) {
      ++ancillary;
      ancillaryBytes += length;
      if (ancillary > kMostPngAncillaryChunks) {
        return "the image holds more than " + std::to_string(kMostPngAncillaryChunks) +
               " chunks besides its pixels (text, profiles); not read";
      }
      if (ancillaryBytes > kMostPngAncillaryBytes) {
        return "the image holds more than " + std::to_string(kMostPngAncillaryBytes / 1024 / 1024) +
               " MiB besides its pixels (text, profiles); not read";
      }
    }
    if (header[4] == 'I' && header[5] == 'E' && header[6] == 'N' && header[7] == 'D') break;
    at += 12 + static_cast<std::uint64_t>(length);
  }
  return {};
}

std::string CheckJpegScans(const ByteReader& file) {
  ForwardReader bytes(file, 2);  // after the start of image
  int scans = 0;
  std::uint8_t byte = 0;
  bool marker = false;
  while (bytes.Next(byte)) {
    if (!marker) {
      marker = byte == 0xFF;
      continue;
    }
    // FF 00 is a data byte, FF FF a fill byte, RSTn and TEM stand alone.
    if (byte == 0x00 || (byte >= 0xD0 && byte <= 0xD7) || byte == 0x01) {
      marker = false;
      continue;
    }
    if (byte == 0xFF) continue;
    marker = false;
    if (byte == 0xD9) break;  // end of image
    std::uint8_t high = 0, low = 0;
    if (!bytes.Next(high) || !bytes.Next(low)) break;
    const int length = high << 8 | low;
    if (byte == 0xDA && ++scans > kMostJpegScans) {
      return "the image has more than " + std::to_string(kMostJpegScans) + " scans; not read";
    }
    // The segment's own bytes are skipped; a scan's data follows its header
    // and is read byte by byte for the next marker.
    for (int i = 2; i < length; ++i) {
      if (!bytes.Next(byte)) return {};
    }
  }
  return {};
}

}  // namespace put_convert
