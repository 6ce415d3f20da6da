#pragma once
// Limits on what a compressed image may hold besides its pixels, checked by
// walking its structure before any decoder sees it: a small file can ask a
// decoder for gigabytes (a thousand compressed text chunks in a PNG) or for
// minutes (thousands of progressive scans in a JPEG).

#include <string>

#include "convert/byte_reader.h"

namespace put_convert {

// At most this many ancillary chunks (text, ICC profile, EXIF, ...) in a PNG,
// and this many of their bytes in all; far more than any picture needs.
inline constexpr int kMostPngAncillaryChunks = 64;
inline constexpr std::uint64_t kMostPngAncillaryBytes = 4 * 1024 * 1024;
// At most this many scans in a JPEG, as libjpeg's tools allow by default.
inline constexpr int kMostJpegScans = 300;

// Why the PNG is refused; empty when it keeps to the limits.
std::string CheckPngChunks(const ByteReader& file);
// Why the JPEG is refused; empty when it keeps to the limits.
std::string CheckJpegScans(const ByteReader& file);

}  // namespace put_convert
