#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "run_support.h"

namespace {

using e2e::RunTest;

class StartupTest : public RunTest {};

TEST_F(StartupTest, ConsoleLineNamesThePicture) {
  const int status = Run({"--keys={dump:s.bin}{text:s.txt}", Sample("TEST_FT.PUT")});
  ASSERT_EQ(status, 0) << Read("stderr.txt");
  const std::string dump = Read("s.bin");
  ASSERT_EQ(dump.size(), 4000u);
  const std::string text = Read("s.txt");
  const std::string expected = "Вывод картинки в текстовом режиме " + Sample("TEST_FT.PUT");
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  // CP866 in the dump, in the console's grey on black.
  EXPECT_EQ(dump.substr(0, 6), std::string("\x82\x07\xEB\x07\xA2\x07", 6));
}

TEST_F(StartupTest, DefaultNameIsTestFtPut) {
  std::filesystem::copy_file(Sample("TEST_FT.PUT"), dir / "TEST_FT.PUT");
  ASSERT_EQ(Run({"--keys={text:s.txt}"}), 0);
  EXPECT_NE(Read("s.txt").find("режиме TEST_FT.PUT"), std::string::npos);
}

TEST_F(StartupTest, BadOptionsExitWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  const Case cases[] = {
      {{"--display=paper"}, "display"},
      {{"--keys={Foo}"}, "{Foo}"},
      {{"--keys=a\u20ACb"}, "not in CP866"},                 // the euro sign
      {{"--keys={wait:31536000000001}"}, "time too long"},   // a millisecond over 1000 years
      {{"--keys={at:18446744073709552}"}, "time too long"},  // its microseconds would overflow
      {{"--keys={wait:99999999999999999999}"}, "bad number"},
      {{"--date=1979-01-01"}, "date"},
      {{"--screen=missing.bin"}, "missing.bin"},
      {{"--screen=long.bin"}, "long.bin is not 4000 bytes"},
      {{"--screen=short.bin"}, "short.bin is not 4000 bytes"},
      {{"--bogus"}, "bogus"},
  };
  Write("long.bin", std::string(4001, '\x07'));
  Write("short.bin", std::string(3999, '\x07'));
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.mentions;
    EXPECT_NE(Read("stderr.txt").find(c.mentions), std::string::npos) << Read("stderr.txt");
  }
}

TEST_F(StartupTest, HelpTeachesTheKeyScriptAndTheExitCodes) {
  ASSERT_EQ(Run({"--help"}), 0);
  const std::string help = Read("stdout.txt");
  for (const char* part :
       {"--display", "--keys",  "--dots",      "Set FILE",       "{Enter}",    "Esc",
        "Backspace", "PgDn",    "F10",         "Ctrl-A..Ctrl-Z", "Ctrl-Enter", "not case-sensitive",
        "{wait:MS}", "{at:MS}", "{shot:PATH}", "{move:DX,DY}",   "{rup}",      "Exit status",
        "  203  ",   "  255  "}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

// With no display and no terminal, auto would show nothing to anybody: only a
// script may run that way.
TEST_F(StartupTest, AutoDisplayWithNothingToShowOnNeedsAScript) {
  std::filesystem::copy_file(Sample("TEST_FT.PUT"), dir / "TEST_FT.PUT");
  const auto runAuto = [this](const std::string& extra) {
    const std::string command =
        "cd " + Quote(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm " +
        Quote(PT_BINARY) + " --display=auto " + extra + " </dev/null >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(runAuto(""), 2);
  const std::string err = Read("stderr.txt");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(err.starts_with("picture-test: ")) << err;
  EXPECT_NE(err.find("--keys"), std::string::npos) << err;
  EXPECT_EQ(Read("stdout.txt"), "");

  EXPECT_EQ(runAuto("--keys={text:s.txt}"), 0) << Read("stderr.txt");
  EXPECT_NE(Read("s.txt").find("TEST_FT.PUT"), std::string::npos);
}

// An empty value is refused, and never takes the next argument as its value.
TEST_F(StartupTest, EmptyOptionValuesAreRefused) {
  Write("MYPIC.PUT", "picture");
  for (const char* option : {"--display", "--keys", "--date", "--screen", "--speed", "--dots",
                             "--aspect", "--scale", "--sound", "--graphics", "--colors"}) {
    const std::vector<std::string> forms[] = {{std::string(option) + "=", "MYPIC.PUT"},
                                              {option, "", "MYPIC.PUT"}};
    for (const auto& args : forms) {
      SCOPED_TRACE(args[0] + " " + args[1]);
      EXPECT_EQ(Run(args), 2);
      const std::string err = Read("stderr.txt");
      EXPECT_EQ(err, "picture-test: " + std::string(option) +
                         " needs a value; it was given an empty one; see picture-test --help\n");
      EXPECT_EQ(Read("MYPIC.PUT"), "picture");
    }
  }
}

TEST_F(StartupTest, OptionsStandAnywhereUntilDoubleDash) {
  std::filesystem::copy_file(Sample("TEST_FT.PUT"), dir / "PIC.PUT");
  ASSERT_EQ(Run({"PIC.PUT", "--keys={text:after.txt}"}), 0) << Read("stderr.txt");
  EXPECT_NE(Read("after.txt").find("режиме PIC.PUT"), std::string::npos) << Read("after.txt");
  // After --, an option is a picture's name.
  ASSERT_EQ(Run({"--keys={text:named.txt}", "--", "--keys={text:not.txt}"}), 0);
  EXPECT_NE(Read("named.txt").find("режиме --keys={text:not.txt}"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "not.txt"));
}

TEST_F(StartupTest, UnusualPictureFilesNeverHang) {
  Write("big.put", std::string(4101, '\0'));
  Write("tiny.put", "ab");
  std::filesystem::create_directory(dir / "folder.put");
  ::mkfifo((dir / "pipe.put").c_str(), 0644);
  // A device: a terminal of the test's own, never a real one of the system's.
  const int pty = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(pty, 0);
  ASSERT_EQ(::grantpt(pty), 0);
  ASSERT_EQ(::unlockpt(pty), 0);
  const std::string terminal = ::ptsname(pty);
  for (const std::string& name :
       {std::string("big.put"), std::string("tiny.put"), std::string("folder.put"),
        std::string("pipe.put"), terminal, std::string("missing.put")}) {
    EXPECT_EQ(Run({name}), 0) << name;
  }
  ::close(pty);
}

}  // namespace
