#include "frame/date_util.h"

#include <optional>
#include <string>

#include "platform/machine.h"

namespace frame {

namespace {

// Decimal, or hexadecimal after "$", with optional leading spaces and sign;
// anything left over after the number fails.
std::optional<std::int32_t> ToNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int base = 10;
  if (i < field.size() && field[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == field.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// A number's digits, keeping at most the first four, zero-padded to width.
std::string Digits(unsigned value, std::size_t width) {
  std::string digits = std::to_string(value).substr(0, 4);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

std::uint16_t DateYear(PackedDate d) {
  return static_cast<std::uint16_t>(d / 10000);
}
std::uint8_t DateMonth(PackedDate d) {
  return static_cast<std::uint8_t>((d / 100) % 100);
}
std::uint8_t DateDay(PackedDate d) {
  return static_cast<std::uint8_t>(d % 100);
}

platform::Text79 DateToText(PackedDate d) {
  return platform::Text79(Digits(DateDay(d), 2) + "/" + Digits(DateMonth(d), 2) + "/" +
                          Digits(DateYear(d), 4));
}

bool DayFitsMonth(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (day < 1 || day > 31) return false;
  // Every fourth year is a leap year, 1900 and 2100 included.
  if (month == 2) return day <= (year % 4 == 0 ? 29 : 28);
  if (month == 4 || month == 6 || month == 9 || month == 11) return day <= 30;
  return true;
}

bool TextToDate(std::string_view text, PackedDate& d) {
  if (text.size() != 10) return true;
  const auto month = ToNumber(text.substr(3, 2));
  if (!month || *month < 1 || *month > 12) return true;
  const auto year = ToNumber(text.substr(6, 4));
  if (!year || *year > 5000) return true;
  const auto day = ToNumber(text.substr(0, 2));
  if (!day || !DayFitsMonth(*year, *month, *day)) return true;
  d = *month * 100 + *year * 10000 + *day;
  return d < 19000101;
}

PackedDate TodayDate() {
  platform::Registers r;
  r.ax = 0x2A00;
  platform::CurrentMachine().Interrupt(0x21, r);
  return r.cx * 10000 + r.Dh() * 100 + r.Dl();
}

bool SetSystemDate(PackedDate d) {
  platform::Registers r;
  r.ax = 0x2B00;
  r.cx = DateYear(d);
  r.dx = static_cast<std::uint16_t>((DateMonth(d) << 8) | DateDay(d));
  platform::CurrentMachine().Interrupt(0x21, r);
  return r.Al() == 0;
}

}  // namespace frame
