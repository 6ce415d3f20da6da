#pragma once
// Calendar dates packed into one number (year * 10000 + month * 100 + day),
// shown as DD/MM/YYYY, checked, and read from and set into the DOS date.

#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"

namespace frame {

using PackedDate = std::int32_t;

std::uint16_t DateYear(PackedDate d);
std::uint8_t DateMonth(PackedDate d);
std::uint8_t DateDay(PackedDate d);
platform::Text79 DateToText(PackedDate d);
// True when the text is NOT a valid date. d is written once all fields have
// converted, also for a date before 1900 that is then refused.
bool TextToDate(std::string_view text, PackedDate& d);
bool DayFitsMonth(std::int32_t year, std::int32_t month, std::int32_t day);
PackedDate TodayDate();
// A date DOS refuses leaves the system date as it was, without a word; the
// result says whether DOS took it.
bool SetSystemDate(PackedDate d);

}  // namespace frame
