#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "run_support.h"

namespace {

class PictureWindowTest : public e2e::RunTest {};

TEST_F(PictureWindowTest, ACaptureOfTheWrongSizeFailsWithoutReadingPastIt) {
  EXPECT_NONFATAL_FAILURE(DumpRow("", 1), "a screen capture of 0 bytes, not 4000");
  EXPECT_NONFATAL_FAILURE(Ch(std::string(3999, ' '), 80, 25), "3999 bytes");
}

TEST_F(PictureWindowTest, FrameShadowAndPictureCodesAtTheKeyWait) {
  // The sample is 24 x 10 cells.
  ASSERT_EQ(Run({"--keys={dump:w.bin}x", Sample("TEST_FT.PUT")}), 0) << Read("stderr.txt");
  const std::string dump = Read("w.bin");
  ASSERT_EQ(dump.size(), 4000u);
  EXPECT_EQ(Ch(dump, 5, 5), 0xC9);
  EXPECT_EQ(Ch(dump, 74, 5), 0xBB);
  EXPECT_EQ(Ch(dump, 5, 21), 0xC8);
  EXPECT_EQ(Ch(dump, 74, 21), 0xBC);
  EXPECT_EQ(Ch(dump, 40, 5), 0xCD);
  EXPECT_EQ(Ch(dump, 5, 12), 0xBA);
  EXPECT_EQ(Attr(dump, 5, 5), 0x17);
  EXPECT_EQ(Attr(dump, 74, 21), 0x17);
  // Shadow: the frame's shade in the last column and row, in attribute 01h,
  // but the first cell of each keeps the shade's own 16h.
  EXPECT_EQ(Attr(dump, 75, 6), 0x01);
  EXPECT_EQ(Ch(dump, 75, 6), 0xB2);
  EXPECT_EQ(Attr(dump, 40, 22), 0x01);
  EXPECT_EQ(Attr(dump, 75, 5), 0x16);
  EXPECT_EQ(Attr(dump, 5, 22), 0x16);
  // Picture rows from column 7, row 7, codes in reading order, in 1Fh.
  for (int row = 0; row < 10; ++row) {
    for (int col = 0; col < 24; ++col) {
      EXPECT_EQ(Ch(dump, 7 + col, 7 + row), row * 24 + col + 1);
      EXPECT_EQ(Attr(dump, 7 + col, 7 + row), 0x1F);
    }
  }
  EXPECT_EQ(Ch(dump, 31, 7), ' ');
}

TEST_F(PictureWindowTest, EmptyFileShowsAnEmptyFramedWindowAndWaits) {
  Write("empty.put", "");
  ASSERT_EQ(Run({"--keys={dump:w.bin}x{dump:end.bin}", "empty.put"}), 0);
  const std::string dump = Read("w.bin");
  EXPECT_EQ(Ch(dump, 5, 5), 0xC9);
  EXPECT_EQ(Ch(dump, 7, 7), ' ');
  // After the key the window is gone and the screen beneath is back.
  EXPECT_EQ(Ch(Read("end.bin"), 5, 5), ' ');
}

TEST_F(PictureWindowTest, ExactlyTheSizeLimitIsShownOneMoreIsNot) {
  std::string limit(4100, '\0');
  limit[0] = 8;  // 8 x 16 pixels, one cell; the rest is extra data
  limit[2] = 16;
  Write("limit.put", limit);
  ASSERT_EQ(Run({"--keys={dump:w.bin}x", "limit.put"}), 0);
  EXPECT_EQ(Ch(Read("w.bin"), 7, 7), 1);
  Write("over.put", limit + '\0');
  ASSERT_EQ(Run({"--keys={dump:w.bin}x", "over.put"}), 0);
  EXPECT_EQ(Ch(Read("w.bin"), 7, 7), ' ');
}

}  // namespace

namespace {

// One cell per row, 255 rows: the rows past the window are not written, and
// none wraps round onto the window's top.
TEST_F(PictureWindowTest, RowsPastTheWindowAreNotWritten) {
  std::string tall(4100, '\x01');
  tall[0] = 8;
  tall[1] = 0;
  tall[2] = 0;
  tall[3] = 16;  // 8 x 4096 pixels
  Write("tall.put", tall);
  ASSERT_EQ(Run({"--keys={dump:w.bin}x", "tall.put"}), 0);
  const std::string dump = Read("w.bin");
  EXPECT_EQ(Ch(dump, 7, 5), 0xCD);  // the top border is intact
  EXPECT_EQ(Ch(dump, 7, 7), 1);
  EXPECT_EQ(Ch(dump, 7, 22), 16);    // row 16 lands on the shadow row
  EXPECT_EQ(Ch(dump, 7, 23), 0xB2);  // nothing below the window
}

}  // namespace
