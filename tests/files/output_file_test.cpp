#include "files/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pt-output-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

// Another user's link in a folder everyone writes to (as /tmp) is not
// followed, as the kernel does not follow it: it could send root's output
// over any file. The folder's owner's links, and one's own, are.
TEST_F(OutputFileTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  std::ofstream(dir_ / "victim") << "secret";
  ::chmod((dir_ / "victim").c_str(), 0600);
  fs::create_symlink(dir_ / "victim", shared / "trap");
  fs::create_symlink(dir_ / "created-by-the-link", shared / "dangling");
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::lchown((shared / "trap").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::lchown((shared / "dangling").c_str(), kNobody, kNobody), 0);
  for (const char* name : {"trap", "dangling"}) {
    SCOPED_TRACE(name);
    try {
      files::WriteWholeFile((shared / name).string(), "overwritten");
      ADD_FAILURE() << "the link was followed";
    } catch (const files::WriteError& error) {
      EXPECT_NE(std::string(error.what()).find("will not follow the link"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(Read(dir_ / "victim"), "secret");
  EXPECT_FALSE(fs::exists(dir_ / "created-by-the-link"));
  // One's own link there is followed.
  ASSERT_EQ(::lchown((shared / "trap").c_str(), 0, 0), 0);
  files::WriteWholeFile((shared / "trap").string(), "mine");
  EXPECT_EQ(Read(dir_ / "victim"), "mine");
  EXPECT_TRUE(fs::is_symlink(shared / "trap"));
}

// The replacement has no name in the folder until it is put in place, so a
// run ended by any signal leaves nothing; the old file stays until then.
TEST_F(OutputFileTest, AReplacementIsNotInTheFolderUntilItIsInPlace) {
  std::ofstream(dir_ / "shot.png") << "old";
  {
    files::OutputFile file((dir_ / "shot.png").string());
    file.Write("half a new file");
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"shot.png"}));
  }
  EXPECT_EQ(Read(dir_ / "shot.png"), "old");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"shot.png"}));
  files::WriteWholeFile((dir_ / "shot.png").string(), "new");
  EXPECT_EQ(Read(dir_ / "shot.png"), "new");
  files::WriteWholeFile((dir_ / "fresh.png").string(), "made");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"fresh.png", "shot.png"}));
}

// A missing folder is the commonest mistake in naming a capture: the line
// names the folder, in place of the system's "No such file or directory".
TEST_F(OutputFileTest, AFolderThatCannotTakeTheFileIsNamed) {
  std::ofstream(dir_ / "notes.txt") << "a file";
  const std::string missing = (dir_ / "missing").string();
  const std::string notes = (dir_ / "notes.txt").string();
  const struct {
    std::string path;
    std::string line;
  } cases[] = {
      {missing + "/shot.png", missing + "/shot.png: its folder " + missing + " does not exist"},
      {notes + "/shot.png", notes + "/shot.png: " + notes + " is not a folder"},
  };
  for (const auto& c : cases) {
    try {
      files::WriteWholeFile(c.path, "bytes");
      ADD_FAILURE() << c.path << " was written";
    } catch (const files::WriteError& error) {
      EXPECT_EQ(error.what(), c.line);
    }
  }
}

TEST_F(OutputFileTest, AReplacementKeepsTheSetgidBit) {
  const fs::path shared = dir_ / "group.wav";
  std::ofstream(shared) << "old";
  ASSERT_EQ(::chmod(shared.c_str(), 02664), 0);
  files::WriteWholeFile(shared.string(), "new");
  struct stat info {};
  ASSERT_EQ(::stat(shared.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 02664u);
}

}  // namespace
