// The files a run writes, the captures and the sound: a regular file is
// replaced whole or not at all, anything else is written straight to, and a
// failure names the file and fails the run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "run_support.h"
#include "support/fifo_reader.h"

namespace {

namespace fs = std::filesystem;

class CapturesTest : public e2e::RunTest {
 protected:
  // Runs with the picture shown, writing one capture (or the sound) to path.
  int RunWriting(const std::string& kind, const std::string& path) {
    if (kind == "sound") return Run({"--keys=x", "--sound=" + path, Sample("TEST_FT.PUT")});
    return Run({"--keys={" + kind + ":" + path + "}x", Sample("TEST_FT.PUT")});
  }
  // Temporary files the run may have left in the folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename();
      if (name.starts_with(".")) names.push_back(name);
    }
    return names;
  }
  fs::perms Perms(const std::string& name) const {
    return fs::status(dir / name).permissions() & fs::perms::mask;
  }
  static fs::perms NewFilePerms() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return fs::perms(0666 & ~mask);
  }
};

TEST_F(CapturesTest, FilesAreReplacedWholeOrWrittenStraightTo) {
  for (const std::string kind : {"dump", "text", "vga", "shot", "sound"}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(RunWriting(kind, "reference"), 0) << Read("stderr.txt");
    const std::string reference = Read("reference");
    ASSERT_GT(reference.size(), 512u);  // larger than the file-size limit below

    // A regular file, a new one or an old private one: replaced, keeping its permissions.
    Write("private", "old");
    fs::permissions(dir / "private", fs::perms(0600));
    for (const auto& [name, perms] :
         {std::pair<std::string, fs::perms>{"new", NewFilePerms()}, {"private", fs::perms(0600)}}) {
      EXPECT_EQ(RunWriting(kind, name), 0) << Read("stderr.txt");
      EXPECT_EQ(Read(name), reference) << name;
      EXPECT_EQ(Perms(name), perms) << name;
    }

    // Links are followed, to a file or to what is written straight to (a
    // FIFO of the test's own: never a real device, not even through a link).
    Write("linked", "old");
    fs::create_symlink("linked", dir / "link");
    EXPECT_EQ(RunWriting(kind, "link"), 0) << Read("stderr.txt");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(Read("linked"), reference);
    {
      FifoReader linkedFifo(dir / "linked-fifo");
      fs::create_symlink("linked-fifo", dir / "fifo-link");
      EXPECT_EQ(RunWriting(kind, "fifo-link"), 0) << Read("stderr.txt");
      EXPECT_EQ(linkedFifo.Finish().size(), reference.size());
      EXPECT_TRUE(fs::is_symlink(dir / "fifo-link"));
      EXPECT_TRUE(fs::is_fifo(dir / "linked-fifo"));
    }

    // A FIFO and standard output are written straight to; a WAV file there
    // cannot have its sizes filled in at the end, and says they are unknown.
    FifoReader fifo(dir / "fifo");
    EXPECT_EQ(RunWriting(kind, "fifo"), 0) << Read("stderr.txt");
    const std::string piped = fifo.Finish();
    if (kind == "sound") {
      ASSERT_EQ(piped.size(), reference.size());
      EXPECT_EQ(piped.substr(4, 4), std::string(4, '\xFF'));
      EXPECT_EQ(piped.substr(40, 4), std::string(4, '\xFF'));
      EXPECT_EQ(piped.substr(44), reference.substr(44));
    } else {
      EXPECT_EQ(piped, reference);
    }
    EXPECT_EQ(RunWriting(kind, "-"), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("stdout.txt"), reference);

    // A failure (here a file-size limit): the old file stays as it was.
    Write("limited", "old");
    launcher = "ulimit -f 1; ";
    EXPECT_EQ(RunWriting(kind, "limited"), 2);
    launcher.clear();
    EXPECT_NE(Read("stderr.txt").find("limited: cannot write"), std::string::npos)
        << Read("stderr.txt");
    EXPECT_EQ(Read("limited"), "old");

    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
  }
}

TEST_F(CapturesTest, SoundStopsBeforeTheWavLimit) {
  struct Case {
    const char* what;
    std::string wait;
  };
  const Case cases[] = {
      {"28 hours", "{wait:100800000}"},
      {"1000 years", "{wait:31536000000000}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("s.wav", "old");
    EXPECT_EQ(Run({"--keys=" + c.wait + "x", "--sound=s.wav", Sample("TEST_FT.PUT")}), 2);
    EXPECT_EQ(Read("stderr.txt"),
              "picture-test: s.wav: the sound would pass the 4 GiB a WAV file can hold (27 hours "
              "of emulated time); it is not written\n");
    EXPECT_EQ(Read("s.wav"), "old");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

}  // namespace
