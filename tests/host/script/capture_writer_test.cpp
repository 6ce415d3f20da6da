#include "host/script/capture_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CaptureWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("pt-capture-writer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir;
};

// Far more captures than may wait at once, several to one file: each file
// ends as the last one written to it, as if written one after another.
TEST_F(CaptureWriterTest, CapturesAreWrittenInTheOrderMade) {
  host::CaptureWriter writer;
  for (int i = 0; i < 300; ++i) {
    writer.Write(Path("same"), std::to_string(i));
    writer.Write(Path("f" + std::to_string(i % 50)), std::to_string(i));
  }
  writer.Finish();
  EXPECT_EQ(Read("same"), "299");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Read("f" + std::to_string(i)), std::to_string(250 + i));
  EXPECT_TRUE(writer.TakeFailures().empty());
}

TEST_F(CaptureWriterTest, FailuresComeBackInOrderAndTheRestIsWritten) {
  host::CaptureWriter writer;
  writer.Write(Path("no/a"), "a");
  writer.Write(Path("b"), "b");
  writer.Write(Path("no/c"), "c");
  writer.Finish();
  const std::vector<std::string> failures = writer.TakeFailures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("no/a"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("no/c"), std::string::npos) << failures[1];
  EXPECT_TRUE(writer.TakeFailures().empty());  // each is handed back once
  EXPECT_EQ(Read("b"), "b");
}

TEST_F(CaptureWriterTest, WhatWaitsIsWrittenBeforeTheWriterGoes) {
  {
    host::CaptureWriter writer;
    for (int i = 0; i < 100; ++i) writer.Write(Path("f" + std::to_string(i)), "x");
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Read("f" + std::to_string(i)), "x") << i;
}

}  // namespace
