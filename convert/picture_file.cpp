#include "convert/picture_file.h"

namespace put_convert {

namespace {

void PutWord(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const Bitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  PutWord(bytes, bitmap.width);
  PutWord(bytes, bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x0 = 0; x0 < bitmap.width; x0 += 8) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8 && x0 + bit < bitmap.width; ++bit) {
        if (bitmap.At(x0 + bit, y)) byte = static_cast<std::uint8_t>(byte | (0x80u >> bit));
      }
      bytes.push_back(byte);
    }
  }
  return bytes;
}

}  // namespace put_convert
