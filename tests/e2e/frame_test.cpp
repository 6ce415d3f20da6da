#include <gtest/gtest.h>

#include "run_support.h"

namespace {

class FrameRunTest : public e2e::RunTest {
 protected:
  // A screen a shell might leave: text on rows 1-3, grey on black.
  static std::string ShellScreen() {
    std::string screen;
    for (int i = 0; i < 2000; ++i) screen += std::string{' ', '\x07'};
    const std::string lines[] = {"C:\\>dir", "PICTURE  PUT     3844", "C:\\>picture-test"};
    for (int row = 0; row < 3; ++row) {
      for (std::size_t i = 0; i < lines[row].size(); ++i) screen[row * 160 + i * 2] = lines[row][i];
    }
    return screen;
  }
};

TEST_F(FrameRunTest, FrameLinesAfterOpening) {
  ASSERT_EQ(Run({"--keys={dump:f.bin}x", Sample("TEST_FT.PUT")}), 0) << Read("stderr.txt");
  const std::string f = Read("f.bin");
  const std::string title = "Тест модуля вывода картинки в текстовом режиме";
  EXPECT_EQ(Ch(f, 16, 2), 0xB2);
  EXPECT_EQ(Ch(f, 17, 2), 0x92);  // Т, at column 17
  EXPECT_EQ(Attr(f, 17, 2), 0x53);
  EXPECT_EQ(Ch(f, 29, 23), '(');  // the driver's 22-character footer at column 29
  EXPECT_EQ(Ch(f, 5, 25), ' ');   // the hint line from column 5
  EXPECT_EQ(Ch(f, 7, 25), 'E');
  EXPECT_EQ(Attr(f, 7, 25), 0x57);
  EXPECT_EQ(Ch(f, 4, 25), 0xC4);
  EXPECT_EQ(Ch(f, 1, 1), 0xDA);
  EXPECT_EQ(Attr(f, 1, 1), 0x57);
  EXPECT_EQ(Ch(f, 3, 3), 0xB2);
  EXPECT_EQ(Attr(f, 3, 3), 0x16);
  // Arrows of the hint line: the PC symbol set's → ← ↑ ↓.
  std::string row25;
  for (int x = 1; x <= 80; ++x) row25 += static_cast<char>(Ch(f, x, 25));
  EXPECT_NE(row25.find("\x1A, \x1B, \x18, \x19"), std::string::npos);
}

TEST_F(FrameRunTest, ScreenAfterTheRunIsTheStartScrolledUpByOne) {
  const std::string start = ShellScreen();
  Write("start.bin", start);
  ASSERT_EQ(
      Run({"--screen=start.bin", "--keys=x{dump:end.bin}{vga:end.json}", Sample("TEST_FT.PUT")}), 0)
      << Read("stderr.txt");
  const std::string end = Read("end.bin");
  ASSERT_EQ(end.size(), 4000u);
  // Rows 2-3 of the start are now rows 1-2; the console line written on row 4 is on row 3.
  EXPECT_EQ(end.substr(0, 320), start.substr(160, 320));
  const std::string line3 = DumpRow(end, 3);
  EXPECT_EQ(line3.substr(0, 10), "\x82\xEB\xA2\xAE\xA4 \xAA\xA0\xE0\xE2");  // "Вывод карт"
  EXPECT_EQ(DumpRow(end, 25), std::string(80, ' '));
  EXPECT_EQ(Read("end.json").find("\"cursor\": [1, 25]") != std::string::npos ||
                Read("end.json").find("\"cursor\":[1,25]") != std::string::npos,
            true)
      << Read("end.json");
}

TEST_F(FrameRunTest, CommandWordsAreCaseSensitive) {
  for (const char* word : {"set", "DEMO"}) {
    ASSERT_EQ(Run({"--keys=x", word, "rec.bin"}), 0) << word;
    EXPECT_FALSE(std::filesystem::exists(dir / "rec.bin")) << word;
  }
}

// What a recording holds is tested where the key source is asked for keys;
// this program asks it for none (its one key wait reads the keyboard itself).
TEST_F(FrameRunTest, SetMakesAnEmptyRecordingThatDemoRuns) {
  ASSERT_EQ(Run({"--keys=x", "Set", "rec.bin"}), 0) << Read("stderr.txt");
  ASSERT_TRUE(std::filesystem::exists(dir / "rec.bin"));
  EXPECT_EQ(Read("rec.bin"), "");
  ASSERT_EQ(Run({"--keys={dump:a.bin}", "Set", "rec.bin"}), 0);
  ASSERT_EQ(Run({"--keys={dump:b.bin}", "Demo", "rec.bin"}), 0);
  // The same screens, but for the console line, which names argument 1.
  EXPECT_EQ(Read("a.bin").substr(160), Read("b.bin").substr(160));
}

TEST_F(FrameRunTest, DemoOfAMissingFileReportsAndEndsWithOne) {
  ASSERT_EQ(Run({"--keys={dump:r.bin}", "Demo", "none.bin"}), 1);
  const std::string report = Read("r.bin");
  EXPECT_EQ(DumpRow(report, 2).substr(0, 6), "\x8E\xE8\xA8\xA1\xAA\xA0");  // "Ошибка"
  EXPECT_EQ(Attr(report, 1, 2), 0x0F);
}

// Picture mode ends with the program only on the normal road; an early end
// leaves the second font block selected, as the program's exit steps do not undo it.
TEST_F(FrameRunTest, PictureModeIsLeftOnlyOnTheNormalRoad) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* fontSelect;
  };
  const Case cases[] = {
      {{"--keys=x{vga:v.json}", Sample("TEST_FT.PUT")}, 0, "\"fontSelect\": 0"},
      {{"--keys={vga:v.json}", "missing.put"}, 0, "\"fontSelect\": 0"},
      {{"--keys={vga:v.json}", "Demo", "none.bin"}, 1, "\"fontSelect\": 4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.exitCode);
    EXPECT_NE(Read("v.json").find(c.fontSelect), std::string::npos) << c.args.back();
  }
}

}  // namespace
