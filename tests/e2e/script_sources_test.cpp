// Where a run's key script and start screen come from, and where its output
// goes: scripts from files and standard input, FIFOs either way that are
// waited for with a word on stderr, and standard output kept to one writer.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_support.h"

namespace {

using ScriptSourcesTest = e2e::RunTest;

TEST_F(ScriptSourcesTest, AScriptIsReadFromAFileOrStandardInput) {
  std::filesystem::copy_file(Sample("SPHERE.PUT"), dir / "SPHERE.PUT");
  Write("script.txt", "{Enter}{text:from-file.txt}");
  ASSERT_EQ(Run({"--keys=@script.txt", "SPHERE.PUT"}), 0) << Read("stderr.txt");
  EXPECT_NE(Read("from-file.txt").find("SPHERE.PUT"), std::string::npos) << Read("from-file.txt");

  const std::string command = "cd " + Quote(dir.string()) + " && printf '%s' '{Enter}{text:-}' | " +
                              Quote(PT_BINARY) + " --display=none --keys=@- SPHERE.PUT";
  EXPECT_EQ(e2e::CommandOutput(command), Read("from-file.txt"));

  // @@ is an @ typed, not a file: the program's first key then ends it.
  EXPECT_EQ(Run({"--keys=@@{text:typed.txt}", "SPHERE.PUT"}), 0) << Read("stderr.txt");
  EXPECT_EQ(Read("typed.txt"), Read("from-file.txt"));
}

TEST_F(ScriptSourcesTest, WrongSourcesAndSharedOutputAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--keys=@missing.txt"},
       "cannot read the key script missing.txt: No such file or directory"},
      {{"--keys=@\x1b[2J.txt"}, "cannot read the key script \\e[2J.txt: No such file or directory"},
      {{"--sound=-", "--keys={Enter}{dump:-}"},
       "--sound=- and {dump:-} would both write to standard output; give one of them a file "
       "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(Read("stderr.txt"), "picture-test: " + c.line + "\n");
    EXPECT_EQ(Read("stdout.txt"), "");
  }
}

TEST_F(ScriptSourcesTest, AFifoWithNoWriterIsWaitedForAndSaidSo) {
  const std::filesystem::path fifo = dir / "screen.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread run([this] { Run({"--screen=screen.fifo", "--keys={Enter}{dump:out.bin}"}); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Read("stderr.txt").empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(Read("stderr.txt"),
            "picture-test: waiting for a program to write the screen image to the FIFO "
            "screen.fifo\n");
  // The writer comes late, and the run goes on from its screen.
  std::string screen;
  for (int cell = 0; cell < 2000; ++cell) screen += std::string("#\x07", 2);
  Write("screen.fifo", screen);
  run.join();
  EXPECT_EQ(DumpRow(Read("out.bin"), 1), std::string(80, '#'));
}

// Output to a FIFO waits for its reader, as a shell's redirection does, and
// says so; a reader that comes late gets it all.
TEST_F(ScriptSourcesTest, AFifoWithNoReaderIsWaitedForAndSaidSo) {
  std::filesystem::copy_file(Sample("SPHERE.PUT"), dir / "SPHERE.PUT");
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--sound=out.fifo", "--keys={Enter}", "SPHERE.PUT"},
       "waiting for a program to read the sound from the FIFO out.fifo"},
      {{"--keys={Enter}{text:out.fifo}", "SPHERE.PUT"},
       "waiting for a program to read the FIFO out.fifo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::filesystem::path fifo = dir / "out.fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Write("stderr.txt", "");
    int status = -1;
    std::thread run([&] { status = Run(c.args); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Read("stderr.txt").empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(Read("stderr.txt"), "picture-test: " + c.line + "\n");
    const std::string got = Read("out.fifo");  // the reader comes late
    run.join();
    EXPECT_EQ(status, 0) << Read("stderr.txt");
    EXPECT_FALSE(got.empty());
  }
}

}  // namespace
