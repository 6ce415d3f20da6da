#pragma once
// Runs the real picture-test binary in a scratch directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace e2e {

// What a shell command writes to its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("pt-e2e-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  // Runs in dir with --display=none; returns the exit status.
  int Run(const std::vector<std::string>& args) {
    // A run that hangs is killed, so it fails the test instead of holding the suite.
    std::string command = "cd " + Quote(dir.string()) + " && " + launcher + "timeout -k 5 " +
                          std::to_string(kRunLimitSeconds) + " " + Quote(PT_BINARY) +
                          " --display=none";
    for (const auto& arg : args) command += " " + Quote(arg);
    command +=
        " >" + Quote((dir / "stdout.txt").string()) + " 2>" + Quote((dir / "stderr.txt").string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string Sample(const std::string& name) const { return std::string(PT_SAMPLES) + "/" + name; }

  // Screen row (1-based) of a 4000-byte dump: characters, or attributes. A
  // capture of any other size fails the test and reads as blank.
  static std::string DumpRow(const std::string& dump, int row, bool attributes = false) {
    if (!WholeScreen(dump)) return std::string(80, '\0');
    std::string out;
    for (int column = 0; column < 80; ++column)
      out += dump[(row - 1) * 160 + column * 2 + (attributes ? 1 : 0)];
    return out;
  }
  // The character and the attribute at column x, row y (1-based) of a dump.
  static std::uint8_t Ch(const std::string& dump, int x, int y) { return Cell(dump, x, y, 0); }
  static std::uint8_t Attr(const std::string& dump, int x, int y) { return Cell(dump, x, y, 1); }

  // A run that outlives this is taken for hung.
  static constexpr int kRunLimitSeconds = 120;

  std::filesystem::path dir;
  std::string launcher;  // put before the binary, e.g. to run it as another user

 private:
  static bool WholeScreen(const std::string& dump) {
    if (dump.size() == 4000) return true;
    ADD_FAILURE() << "a screen capture of " << dump.size() << " bytes, not 4000";
    return false;
  }
  static std::uint8_t Cell(const std::string& dump, int x, int y, int byte) {
    if (!WholeScreen(dump)) return 0;
    return static_cast<std::uint8_t>(dump[(y - 1) * 160 + (x - 1) * 2 + byte]);
  }
};

}  // namespace e2e
