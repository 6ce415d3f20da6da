#pragma once
// Runs the real picture-test binary in a scratch directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace e2e {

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
    std::string command =
        "cd " + Quote(dir.string()) + " && " + launcher + Quote(PT_BINARY) + " --display=none";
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

  // Screen row (1-based) of a 4000-byte dump: characters, or attributes.
  static std::string DumpRow(const std::string& dump, int row, bool attributes = false) {
    std::string out;
    for (int column = 0; column < 80; ++column)
      out += dump[(row - 1) * 160 + column * 2 + (attributes ? 1 : 0)];
    return out;
  }

  std::filesystem::path dir;
  std::string launcher;  // put before the binary, e.g. to run it as another user
};

}  // namespace e2e
