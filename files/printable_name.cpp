#include "files/printable_name.h"

#include <cstdio>

namespace files {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  out += escape;
}

// The length of the UTF-8 character starting at `at`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string PrintableName(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++at;
      continue;
    }
    switch (byte) {
      case 0x1B:
        out += "\\e";
        ++at;
        continue;
      case '\t':
        out += "\\t";
        ++at;
        continue;
      case '\n':
        out += "\\n";
        ++at;
        continue;
      case '\r':
        out += "\\r";
        ++at;
        continue;
      default:
        break;
    }
    const std::size_t length = byte >= 0x80 ? Utf8Length(name, at) : 0;
    // U+0080..U+009F, the C1 controls, steer some terminals as well.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0;
    if (length == 0 || c1) {
      AppendHex(out, byte);
      ++at;
      continue;
    }
    out.append(name.substr(at, length));
    at += length;
  }
  return out;
}

}  // namespace files
