// The commonest first mistakes, through the real binary: the program's own
// exit code stands, and one line on stderr says what went wrong and what to do.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

using FirstMistakesTest = e2e::RunTest;

TEST_F(FirstMistakesTest, EachGetsOneLineAndTheProgramsExitCode) {
  std::filesystem::copy_file(Sample("SPHERE.PUT"), dir / "SPHERE.PUT");
  std::filesystem::copy_file(Sample("SPHERE.PUT"), dir / "LOCKED.PUT");
  ::chmod((dir / "LOCKED.PUT").c_str(), 0444);
  Write("holiday.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  Write("photo.jpg", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10));
  Write("notes.txt", "these are no pixels");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string line;  // the whole of stderr
  };
  const std::string samples = std::filesystem::canonical(PT_SAMPLES).string();
  const Case cases[] = {
      {{"sphere.put"},
       0,
       "sphere.put: no such file; did you mean SPHERE.PUT? names are case-sensitive"},
      {{},
       0,
       "no picture named, and no TEST_FT.PUT in this folder; the bundled pictures are in " +
           samples + ": cd there, or name one (" + samples + "/SPHERE.PUT)"},
      {{"NOPE.PUT"}, 0, "NOPE.PUT: no such file"},
      {{"holiday.png"},
       0,
       "holiday.png is a PNG image, not a picture; make one with: put-convert holiday.png "
       "HOLIDAY.PUT"},
      {{"photo.jpg"},
       0,
       "photo.jpg is a JPEG image, not a picture; make one with: put-convert photo.jpg PHOTO.PUT"},
      {{"notes.txt"},
       0,
       "notes.txt is not a picture: its first bytes say 26740x29541 pixels, which take 98755567 "
       "bytes, but it has 19; make pictures with put-convert"},
      {{"LOCKED.PUT"},
       0,
       "LOCKED.PUT is read-only (no write permission for anyone), which the program takes for no "
       "picture, as DOS did; chmod u+w LOCKED.PUT shows it"},
      {{"Demo", "missing.dem"},
       1,
       "missing.dem: the demonstration file cannot be played: No such file or directory"},
      {{"Demo", "LOCKED.PUT"},
       1,
       "LOCKED.PUT: the demonstration file cannot be played: it is read-only (no write permission "
       "for anyone), which the program refuses, as DOS did"},
      {{"Set", "no/such/folder.dem"},
       1,
       "no/such/folder.dem: the demonstration file cannot be made: No such file or directory"},
      // A name is printed with its control characters made visible.
      {{"\x1b]0;owned\x07.PUT"}, 0, "\\e]0;owned\\x07.PUT: no such file"},
      // A picture shown as it should be gets no word at all.
      {{"SPHERE.PUT"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--keys={Enter}"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.empty() ? "(no name)" : c.args.back());
    EXPECT_EQ(Run(args), c.exitCode);
    EXPECT_EQ(Read("stderr.txt"), c.line.empty() ? "" : "picture-test: " + c.line + "\n");
  }
}

TEST_F(FirstMistakesTest, OptionErrorsNameWhatTheOptionTakes) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--display"}, "--display needs a value: auto, window, terminal or none"},
      {{"--display=paper"}, "--display takes auto, window, terminal or none, not paper"},
      {{"--dots", "7"}, "--dots takes 8 or 9, not 7"},
      {{"--scale=0"}, "--scale takes a whole number from 1 to 16, or fit, not 0"},
      {{"--date=2100-01-01"}, "--date takes a date YYYY-MM-DD from 1980 to 2099, not 2100-01-01"},
      // What was typed is quoted with its control characters made visible.
      {{"--date=\x1b[31m"}, "--date takes a date YYYY-MM-DD from 1980 to 2099, not \\e[31m"},
      {{"--dots=\x1b[31m"}, "--dots takes 8 or 9, not \\e[31m"},
      {{"--x\x1b[31m"}, "unknown option --x\\e[31m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(Read("stderr.txt"), "picture-test: " + c.line + "; see picture-test --help\n");
  }
}

}  // namespace
