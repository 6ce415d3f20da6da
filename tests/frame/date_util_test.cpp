#include "frame/date_util.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using frame::DateToText;
using frame::PackedDate;
using frame::TextToDate;

constexpr PackedDate kUntouched = 12345;

TEST(DateUtilTest, TextToDateCases) {
  struct Case {
    const char* text;
    bool invalid;
    PackedDate d;
  };
  const Case cases[] = {
      {"05/07/1993", false, 19930705},  {"5/7/1993", true, kUntouched},
      {"05.07.1993", false, 19930705},  {"05-07-1993", false, 19930705},
      {" 5/ 7/1993", false, 19930705},  {"29/02/1900", false, 19000229},
      {"29/02/1993", true, kUntouched}, {"31/04/1993", true, kUntouched},
      {"31/06/1993", true, kUntouched}, {"31/05/1993", false, 19930531},
      {"01/01/1900", false, 19000101},  {"31/12/1899", true, 18991231},
      {"31/12/5000", false, 50001231},  {"01/01/5001", true, kUntouched},
      {"00/07/1993", true, kUntouched}, {"-1/07/1993", true, kUntouched},
      {"05/00/1993", true, kUntouched}, {"05/-1/1993", true, kUntouched},
      {"05/13/1993", true, kUntouched}, {"05/07/93  ", true, kUntouched},
      {"05/07/  93", true, 930705},     {"+5/07/1993", false, 19930705},
      {"$5/07/1993", false, 19930705},  {"05/07/$7C9", false, 19930705},
      {"  /07/1993", true, kUntouched}, {"05/07/19x3", true, kUntouched},
      {"05/+ /1993", true, kUntouched}, {"", true, kUntouched},
  };
  for (const Case& c : cases) {
    PackedDate d = kUntouched;
    EXPECT_EQ(TextToDate(c.text, d), c.invalid) << c.text;
    EXPECT_EQ(d, c.d) << c.text;
  }
}

TEST(DateUtilTest, DateToTextAndParts) {
  EXPECT_EQ(DateToText(19930705).View(), "05/07/1993");
  EXPECT_EQ(DateToText(0).View(), "00/00/0000");
  EXPECT_EQ(DateToText(50001231).View(), "31/12/5000");
  EXPECT_EQ(DateToText(50101).View(), "01/01/0005");
  EXPECT_EQ(frame::DateYear(19930705), 1993);
  EXPECT_EQ(frame::DateMonth(19930705), 7);
  EXPECT_EQ(frame::DateDay(19930705), 5);
  EXPECT_EQ(frame::DateYear(70000 * 10000), static_cast<std::uint16_t>(70000));  // low 16 bits
}

TEST(DateUtilTest, LeapYearsAreEveryFourth) {
  EXPECT_TRUE(frame::DayFitsMonth(2100, 2, 29));
  EXPECT_FALSE(frame::DayFitsMonth(2001, 2, 29));
  EXPECT_TRUE(frame::DayFitsMonth(2001, 13, 31));  // other month values take up to 31
  EXPECT_FALSE(frame::DayFitsMonth(2001, 1, 32));
}

class SystemDateTest : public MachineTest {};

TEST_F(SystemDateTest, TodayAndSetGoThroughTheVirtualDosDate) {
  ASSERT_TRUE(machine.dos.SetDate(1993, 7, 5));
  EXPECT_EQ(frame::TodayDate(), 19930705);
  EXPECT_TRUE(frame::SetSystemDate(20240229));
  EXPECT_EQ(frame::TodayDate(), 20240229);
  for (PackedDate refused : {19930231, 19791231, 21000101}) {
    EXPECT_FALSE(frame::SetSystemDate(refused)) << refused;
    EXPECT_EQ(frame::TodayDate(), 20240229) << refused;
  }
}

}  // namespace
