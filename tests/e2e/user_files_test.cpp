// The files a user names on the command line: the picture and the
// demonstration file are the files named, whole, and DOS's read-only
// attribute is a file nobody may write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAlert = "Нет файла картинки";
constexpr const char* kShowing = "Вывод картинки в текстовом режиме ";
// The superuser may write every file, so the host's own refusal is met only
// as another user.
constexpr const char* kAsAnotherUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

struct Outcome {
  int exitCode = -1;
  std::string during;  // the screen 400 ms into the run: an alert is up then
  std::string after;   // the screen the program leaves behind
};

class UserFilesTest : public e2e::RunTest {
 protected:
  Outcome RunWith(std::vector<std::string> args) {
    fs::remove(dir / "during.txt");
    fs::remove(dir / "after.txt");
    args.insert(args.begin(), "--keys={at:400}{text:during.txt}x{text:after.txt}");
    const int code = Run(args);
    return {code, Read("during.txt"), Read("after.txt")};
  }
  // The console line the driver wrote, joined again where it wrapped.
  static std::string ConsoleLine(const std::string& screenText) {
    std::istringstream lines(screenText);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    std::string line = first + second;
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  void CopySample(const fs::path& to, fs::perms perms = fs::perms(0644)) const {
    fs::copy_file(Sample("TEST_FT.PUT"), to);
    fs::permissions(to, perms);
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  static bool Root() { return ::geteuid() == 0; }
};

TEST_F(UserFilesTest, ReadOnlyMeansNoWriteBitForAnyone) {
  // Made by the superuser, so another user may read them and not write them.
  CopySample(dir / "mine.put", fs::perms(0444));
  CopySample(dir / "theirs.put");
  Write("mine.dem", "");
  fs::permissions(dir / "mine.dem", fs::perms(0444));
  Write("theirs.dem", "");
  fs::permissions(dir, fs::perms::all);  // the other user writes the captures
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool asAnotherUser;
    int exitCode;
    const char* shows;  // nullptr: the picture, no alert
  };
  const Case cases[] = {
      {"picture with no write bit", {"mine.put"}, false, 0, kAlert},
      {"picture only the host keeps from writing", {"theirs.put"}, true, 0, nullptr},
      {"demonstration with no write bit",
       {"Demo", "mine.dem"},
       false,
       1,
       "Ошибка открытия демонстрационного файла"},
      // The picture "Demo" is missing; the recording is read, and asked for nothing.
      {"demonstration only the host keeps from writing", {"Demo", "theirs.dem"}, true, 0, kAlert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asAnotherUser && !Root()) {
      std::cout << "skipped without the superuser, who makes another user's file: " << c.what
                << "\n";
      continue;
    }
    launcher = c.asAnotherUser ? kAsAnotherUser : "";
    const Outcome run = RunWith(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << Read("stderr.txt");
    if (c.shows != nullptr) {
      EXPECT_TRUE(Has(run.during + run.after, c.shows)) << run.during << run.after;
    } else {
      EXPECT_FALSE(Has(run.during, kAlert)) << run.during;
      EXPECT_EQ(ConsoleLine(run.after), kShowing + c.args.back());
    }
  }
}

TEST_F(UserFilesTest, SetRefusesAReadOnlyFileEvenForTheSuperuser) {
  Write("locked.dem", "precious");
  fs::permissions(dir / "locked.dem", fs::perms(0444));
  Write("open.dem", "old keys");
  struct Case {
    const char* name;
    int exitCode;
    std::string left;
  };
  const Case cases[] = {
      {"locked.dem", 1, "precious"},
      {"open.dem", 0, ""},  // the run asks for no key, so the recording is empty
      {"new.dem", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunWith({"Set", c.name});
    EXPECT_EQ(run.exitCode, c.exitCode) << Read("stderr.txt");
    EXPECT_EQ(Has(run.after, "Ошибка создания демонстрационного файла"), c.exitCode == 1)
        << run.after;
    EXPECT_TRUE(fs::exists(dir / c.name));
    EXPECT_EQ(Read(c.name), c.left);
  }
}

TEST_F(UserFilesTest, FilesAreOpenedByTheirWholeNames) {
  // 77 characters of folder: the first 79 of a name in it stop after its
  // first letter, and name another file that is there.
  const std::string folder(77, 'f');
  fs::create_directory(dir / folder);
  Write(folder + "/k", "precious");
  CopySample(dir / folder / "picture.put");
  Write(folder + "/p", std::string(4101, 'x'));  // would give the alert
  struct Case {
    std::vector<std::string> args;
    std::string created;
  };
  const Case cases[] = {
      {{"Set", folder + "/keys.dem"}, folder + "/keys.dem"},
      {{"Demo", folder + "/keys.dem"}, ""},
      {{folder + "/picture.put"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome run = RunWith(c.args);
    EXPECT_EQ(run.exitCode, 0) << Read("stderr.txt") << run.after;
    EXPECT_EQ(Read(folder + "/k"), "precious");
    if (!c.created.empty()) {
      EXPECT_TRUE(fs::exists(dir / c.created));
    }
    if (c.args.size() == 1) {
      EXPECT_FALSE(Has(run.during, kAlert)) << run.during;
      // Only the screen cuts the name, to a text's 79 characters.
      EXPECT_EQ(ConsoleLine(run.after), kShowing + c.args[0].substr(0, 79));
    }
  }
}

TEST_F(UserFilesTest, NamesAreShownInTheScreensCodePage) {
  const std::string longName = [] {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "ж";
    return name + ".put";
  }();
  std::string shownLong;
  for (int i = 0; i < 79; ++i) shownLong += "ж";
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"картинка.put", "картинка.put"},
      {"Ёлка №1.put", "Ёлка №1.put"},
      {"naïve 日本.put", "na?ve ??.put"},  // CP866 has neither
      {"bad\xFF\xC3.put", "bad??.put"},    // not UTF-8
      {"tab\there.put", "tab?here.put"},   // no console control from a name
      {longName, shownLong},               // a cut keeps whole characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CopySample(dir / c.name);
    const Outcome run = RunWith({c.name});
    EXPECT_EQ(run.exitCode, 0) << Read("stderr.txt");
    EXPECT_FALSE(Has(run.during, kAlert)) << run.during;
    EXPECT_EQ(ConsoleLine(run.after), kShowing + c.shown);
  }
}

}  // namespace
