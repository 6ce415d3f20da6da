#include "convert/pnm_decoding.h"

#include <algorithm>
#include <vector>

namespace put_convert {

namespace {

constexpr int kWidestRow = 1 << 20;  // see the bitmap decoder

bool IsSpace(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
         byte == '\f';
}

// The decimal numbers of the header and of the text forms.
class Numbers {
 public:
  Numbers(const ByteReader& file, std::uint64_t offset) : in_(file, offset) {}

  // False at the end of the data or on anything but digits, blanks and comments.
  bool Next(std::uint32_t& value, bool singleDigit = false) {
    std::uint8_t byte = 0;
    for (;;) {
      if (!in_.Next(byte)) return false;
      if (byte == '#') {
        while (byte != '\n' && byte != '\r') {
          if (!in_.Next(byte)) return false;
        }
      } else if (!IsSpace(byte)) {
        break;
      }
    }
    if (byte < '0' || byte > '9') return false;
    std::uint64_t number = byte - '0';
    if (!singleDigit) {
      for (;;) {
        const std::uint64_t before = in_.Offset();
        if (!in_.Next(byte)) break;
        if (byte < '0' || byte > '9') {
          last_ = byte;
          lastOffset_ = before;
          break;
        }
        number = number * 10 + (byte - '0');
        if (number > 0xFFFFFFFFull) return false;
      }
    }
    value = static_cast<std::uint32_t>(number);
    return true;
  }

  // The byte that ended the last number and where it was.
  std::uint8_t Last() const { return last_; }
  std::uint64_t LastOffset() const { return lastOffset_; }

 private:
  ForwardReader in_;
  std::uint8_t last_ = 0;
  std::uint64_t lastOffset_ = 0;
};

std::uint16_t Scale(std::uint32_t value, std::uint32_t maxValue) {
  return static_cast<std::uint16_t>((std::uint64_t{value} * 65535 + maxValue / 2) / maxValue);
}

}  // namespace

bool LooksLikePnm(std::span<const std::uint8_t> start) {
  return start.size() >= 3 && start[0] == 'P' && start[1] >= '1' && start[1] <= '6' &&
         (IsSpace(start[2]) || start[2] == '#');
}

std::string ReadPnmLayout(const ByteReader& file, PnmLayout& layout) {
  std::uint8_t magic[3] = {};
  if (file.ReadAt(0, magic) != 3 || !LooksLikePnm(magic)) return "not a Netpbm image";
  layout.kind = static_cast<char>(magic[1]);
  const bool bitmap = layout.kind == '1' || layout.kind == '4';
  layout.channels = layout.kind == '3' || layout.kind == '6' ? 3 : 1;
  Numbers numbers(file, 2);
  std::uint32_t width = 0, height = 0, maxValue = 1;
  if (!numbers.Next(width) || !numbers.Next(height) || (!bitmap && !numbers.Next(maxValue))) {
    return "the header is damaged or cut short";
  }
  if (width == 0 || height == 0) return "the image has no pixels";
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return "the image is impossibly large";
  if (maxValue == 0 || maxValue > 65535) return "a maximum sample value outside 1..65535";
  // One blank ends the header; the binary samples start right after it.
  if (!IsSpace(numbers.Last())) return "the header is damaged";
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  layout.maxValue = maxValue;
  layout.dataOffset = numbers.LastOffset() + 1;
  return {};
}

std::string DecodePnm(const ByteReader& file, const PnmLayout& layout, const SampleRow& row) {
  if (layout.width <= 0 || layout.width > kWidestRow || layout.height <= 0) {
    return "the image has no pixels";
  }
  const std::size_t count = static_cast<std::size_t>(layout.width) * layout.channels;
  std::vector<std::uint16_t> samples(count);
  const bool bitmap = layout.kind == '1' || layout.kind == '4';
  const bool text = layout.kind <= '3';
  if (text) {
    Numbers numbers(file, layout.dataOffset);
    for (int y = 0; y < layout.height; ++y) {
      for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        // A bitmap's digits may stand without blanks between them.
        if (!numbers.Next(value, bitmap)) return "the samples are damaged or cut short";
        if (value > layout.maxValue) return "a sample above the maximum value";
        samples[i] = bitmap ? (value != 0 ? 0 : 65535) : Scale(value, layout.maxValue);
      }
      row(y, samples.data());
    }
    return {};
  }
  const std::size_t sampleBytes = layout.maxValue > 255 ? 2 : 1;
  const std::size_t rowBytes =
      bitmap ? (static_cast<std::size_t>(layout.width) + 7) / 8 : count * sampleBytes;
  std::vector<std::uint8_t> raw(rowBytes);
  for (int y = 0; y < layout.height; ++y) {
    if (file.ReadAt(layout.dataOffset + static_cast<std::uint64_t>(y) * rowBytes, raw) !=
        rowBytes) {
      return "the samples are cut short";
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (bitmap) {
        samples[i] = (raw[i / 8] >> (7 - i % 8) & 1) != 0 ? 0 : 65535;
        continue;
      }
      const std::uint32_t value =
          sampleBytes == 1 ? raw[i] : (std::uint32_t{raw[2 * i]} << 8) | raw[2 * i + 1];
      samples[i] = Scale(std::min(value, layout.maxValue), layout.maxValue);
    }
    row(y, samples.data());
  }
  return {};
}

}  // namespace put_convert
