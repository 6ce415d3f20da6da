#pragma once
// CP866, the code page of every text the program shows. Texts are written
// readably in UTF-8 in the source and turned into CP866 bytes at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Codes 00h-1Fh and 7Fh map to the PC symbol set, as the adapter font draws them.
inline constexpr std::array<char32_t, 256> kCp866ToUnicode = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'А',      U'Б',      U'В',      U'Г',      U'Д',      U'Е',      U'Ж',      U'З',
    U'И',      U'Й',      U'К',      U'Л',      U'М',      U'Н',      U'О',      U'П',
    U'Р',      U'С',      U'Т',      U'У',      U'Ф',      U'Х',      U'Ц',      U'Ч',
    U'Ш',      U'Щ',      U'Ъ',      U'Ы',      U'Ь',      U'Э',      U'Ю',      U'Я',
    U'а',      U'б',      U'в',      U'г',      U'д',      U'е',      U'ж',      U'з',
    U'и',      U'й',      U'к',      U'л',      U'м',      U'н',      U'о',      U'п',
    U'░',      U'▒',      U'▓',      U'│',      U'┤',      U'╡',      U'╢',      U'╖',
    U'╕',      U'╣',      U'║',      U'╗',      U'╝',      U'╜',      U'╛',      U'┐',
    U'└',      U'┴',      U'┬',      U'├',      U'─',      U'┼',      U'╞',      U'╟',
    U'╚',      U'╔',      U'╩',      U'╦',      U'╠',      U'═',      U'╬',      U'╧',
    U'╨',      U'╤',      U'╥',      U'╙',      U'╘',      U'╒',      U'╓',      U'╫',
    U'╪',      U'┘',      U'┌',      U'█',      U'▄',      U'▌',      U'▐',      U'▀',
    U'р',      U'с',      U'т',      U'у',      U'ф',      U'х',      U'ц',      U'ч',
    U'ш',      U'щ',      U'ъ',      U'ы',      U'ь',      U'э',      U'ю',      U'я',
    U'Ё',      U'ё',      U'Є',      U'є',      U'Ї',      U'ї',      U'Ў',      U'ў',
    U'°',      U'∙',      U'·',      U'√',      U'№',      U'¤',      U'■',      U'\u00A0',
};

// The byte a character is stored as; control characters stand for themselves.
constexpr std::optional<std::uint8_t> UnicodeToCp866(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0x80; i < 256; ++i) {
    if (kCp866ToUnicode[i] == c) return static_cast<std::uint8_t>(i);
  }
  // The PC symbols have no control meaning when they come as Unicode.
  for (std::size_t i = 1; i < 0x20; ++i) {
    if (kCp866ToUnicode[i] == c) return static_cast<std::uint8_t>(i);
  }
  if (c == U'\u2302') return 0x7F;
  return std::nullopt;
}

// Decodes one UTF-8 sequence at text[pos]; pos moves past it. Malformed input
// gives U+FFFD and moves one byte.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  const std::size_t extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || pos + extra >= text.size()) {
    ++pos;
    return U'\uFFFD';
  }
  char32_t c = b0 & (0x3Fu >> extra);
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return U'\uFFFD';
    }
    c = (c << 6) | (b & 0x3Fu);
  }
  pos += extra + 1;
  return c;
}

// A CP866 text made from a UTF-8 literal at compile time; a character that
// CP866 lacks stops the compilation.
template <std::size_t N>
struct Cp866Literal {
  std::array<char, N> bytes{};
  std::size_t size = 0;

  consteval Cp866Literal(const char (&utf8)[N]) {  // NOLINT: implicit by design
    const std::string_view text(utf8, N - 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
      const auto byte = UnicodeToCp866(DecodeUtf8(text, pos));
      if (!byte) throw "character missing from CP866";
      bytes[size++] = static_cast<char>(*byte);
    }
  }
  constexpr std::string_view View() const { return {bytes.data(), size}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT
};

std::string Cp866ToUtf8(std::string_view cp866);
// A UTF-8 text as CP866, one byte a character: what CP866 lacks, and bytes
// that are not UTF-8, become '?'.
std::string Utf8ToCp866(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t c);

// Whether two names are the same but for the case of their ASCII letters, as
// names a person types ({enter}, sphere.put) are compared.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
