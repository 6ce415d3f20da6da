// put-convert, run as a user runs it: images made here, picture files and
// messages checked.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/fifo_reader.h"

namespace {

namespace fs = std::filesystem;

// A path fixed at build time through PUT_CONVERT_BINARY wins; otherwise the binary is looked for
// two directories up from the running test executable, as resolved through Linux's /proc/self/exe.
fs::path PutConvertBinary() {
#ifdef PUT_CONVERT_BINARY
  return PUT_CONVERT_BINARY;
#else
  // The build puts put-convert at the top of the build tree, beside tests/.
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "put-convert";
#endif
}

// Wraps text in single quotes for the shell, turning each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s' and the shell passes every character through
// unchanged.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// exitCode stays -1 when the shell that ran the command did not exit normally; out and err hold
// everything the command wrote.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Zero on both sides is what PictureSize gives for a file too short to hold a header.
struct Size {
  int width = 0;
  int height = 0;
};

// Each test gets a directory of its own, and Convert runs put-convert from inside it, so relative
// names in arguments and expected messages refer to files there.
class PutConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(PutConvertBinary()))
        << "build put-convert first: " << PutConvertBinary();
    // The process id and the test's name keep parallel runs and different tests apart; removing
    // first clears whatever an earlier crashed run with the same name left behind.
    dir_ = fs::temp_directory_path() /
           ("put-convert-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  // shell: put before the command, e.g. a limit; input: a file for standard input.
  RunResult Convert(const std::vector<std::string>& args, const std::string& shell = "",
                    const std::string& input = "") const {
    // The shell prefix sits between cd and the binary, so it can set environment variables
    // (COLUMNS=80), limits (ulimit -f 1; ) or prepare a FIFO before put-convert starts.
    std::string command =
        "cd " + Quote(dir_.string()) + " && " + shell + Quote(PutConvertBinary().string());
    for (const auto& arg : args) command += " " + Quote(arg);
    if (!input.empty()) command += " <" + Quote(PathOf(input));
    // Output goes to files inside the directory and is read back afterwards; during the run
    // err.txt already exists, which the FIFO test polls.
    command += " >" + Quote(PathOf("out.txt")) + " 2>" + Quote(PathOf("err.txt"));
    // std::system returns a wait status, decoded here; because put-convert is the last command, a
    // failed cd or prefix also shows up as a non-zero code.
    const int status = std::system(command.c_str());
    RunResult run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("out.txt"), Read("err.txt")};
    // Removing the captured output keeps Files() down to what put-convert itself left, which
    // several tests compare exactly.
    fs::remove(PathOf("out.txt"));
    fs::remove(PathOf("err.txt"));
    return run;
  }

  // A missing file reads as an empty string rather than failing, which lets callers poll for a
  // file that does not exist yet.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is flushed and closed at the end of the statement, so the bytes are on
    // disk before the next line.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  void WritePng(const std::string& name, int width, int height, int channels,
                const std::vector<std::uint8_t>& pixels) const {
    // Rows are packed with no padding (stride width * channels); stbi_write_png returns 0 when it
    // fails.
    ASSERT_NE(0, stbi_write_png(PathOf(name).c_str(), width, height, channels, pixels.data(),
                                width * channels));
  }
  // A left-to-right gray ramp, so that every scale has something to average.
  void WriteRamp(const std::string& name, int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // Column x gets x * 255 / width, the same in every row; for width 400, column 200 is level
      // 127.
      pixels[i] = static_cast<std::uint8_t>(i % width * 255 / width);
    }
    WritePng(name, width, height, 1, pixels);
  }

  Size PictureSize(const std::string& name) const {
    const std::string bytes = Read(name);
    // A file shorter than four bytes gives 0x0, so size checks fail plainly instead of reading
    // past the end.
    if (bytes.size() < 4) return {};
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(bytes[i]); };
    // The header's first four bytes are little-endian 16-bit width and height: 12, 0, 3, 0 reads
    // as 12x3.
    return {byte(0) | byte(1) << 8, byte(2) | byte(3) << 8};
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // Only the directory's top level is listed; sorting makes the result comparable with a fixed
    // list.
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  // Values from 128 to 255 are narrowed to char, keeping the byte pattern the file is compared
  // against.
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// 12 pixels wide: two bytes a line, the last one half used.
std::vector<std::uint8_t> CornersPattern() {
  // One gray byte per pixel, 12 by 3, zero everywhere except the marked pixels.
  std::vector<std::uint8_t> pixels(12 * 3, 0);
  pixels[0] = 255;                                    // row 0: leftmost
  pixels[12 + 11] = 255;                              // row 1: rightmost
  for (int x = 0; x < 12; ++x) pixels[24 + x] = 255;  // row 2: all
  return pixels;
}

TEST_F(PutConvertTest, WritesScanLinesMostSignificantBitLeftmost) {
  WritePng("in.png", 12, 3, 1, CornersPattern());
  // No dithering makes each pixel a plain threshold, and --aspect=1 keeps all three rows instead
  // of shrinking them.
  const RunResult run = Convert({"--dither=none", "--aspect=1", "in.png", "OUT.PUT"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  // After the 12x3 header each row takes two bytes: row 0 lights bit 7 of its first byte, row 1
  // bit 4 of its second (pixel 11 is the fourth of pixels 8-15), and row 2 the first twelve bits.
  EXPECT_EQ(Bytes({12, 0, 3, 0, 0x80, 0x00, 0x00, 0x10, 0xFF, 0xF0}), Read("OUT.PUT"));
  // 2x1 cells follows from cells 8 pixels wide and 16 high, as the size cases below show: 12
  // pixels need 2 columns and 3 rows fit in one.
  EXPECT_EQ("OUT.PUT: 12x3 pixels, 2x1 cells (2 of 255), 10 bytes\n", run.out);
}

// Pure red is 21% of white's light, which is level 127 once encoded: a
// threshold on encoded channel values or on non-linear luma would disagree.
TEST_F(PutConvertTest, LightsPixelsByTheLuminanceOfTheirLight) {
  // The pixels land MSB first: red is bit 7, green 6, blue 5, black 4, the two transparent pixels
  // 3 and 2, white 1, gray 127 bit 0.
  const std::vector<std::uint8_t> rgba{
      255, 0,   0,   255,  // red
      0,   255, 0,   255,  // green
      0,   0,   255, 255,  // blue
      0,   0,   0,   255,  // black
      255, 255, 255, 0,    // transparent white
      0,   0,   0,   0,    // transparent black
      255, 255, 255, 255,  // white
      127, 127, 127, 255,  // gray 127
  };
  WritePng("in.png", 8, 1, 4, rgba);
  struct Case {
    std::vector<std::string> options;
    int bits;
  };
  // At 128 only green and white light; at 127 red and gray 127 join them; inverted, red, blue,
  // black and gray light while both transparent pixels stay dark.
  const Case cases[] = {
      {{"--threshold=128"}, 0b01000010},
      {{"--threshold=127"}, 0b11000011},
      {{"--threshold=128", "--invert"}, 0b10110001},  // transparent stays background
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--aspect=1", "in.png", "OUT.PUT"});
    const RunResult run = Convert(args);
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(Bytes({8, 0, 1, 0, c.bits}), Read("OUT.PUT")) << c.options.back();
  }
}

TEST_F(PutConvertTest, DithersShowMidGrayAsAShareOfLitPixels) {
  // Encoded level 188 is half of white's light.
  WritePng("in.png", 64, 64, 1, std::vector<std::uint8_t>(64 * 64, 188));
  // The three dithers are given the same flat gray; without --aspect=1 the rows would be reduced
  // and the byte count below would differ.
  for (const std::string dither : {"atkinson", "floyd-steinberg", "ordered"}) {
    const RunResult run = Convert({"--dither=" + dither, "--aspect=1", "in.png", "OUT.PUT"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string bytes = Read("OUT.PUT");
    // A 4-byte header plus 64 rows of 8 bytes each, 64 pixels a row.
    ASSERT_EQ(4u + 64 * 8, bytes.size());
    int lit = 0;
    for (std::size_t i = 4; i < bytes.size(); ++i) {
      lit += std::popcount(static_cast<unsigned>(static_cast<std::uint8_t>(bytes[i])));
    }
    // Lit pixels are counted over all 4096 and expected near half; Atkinson is allowed 0.1 either
    // way, the others 0.02.
    EXPECT_NEAR(0.5, lit / 4096.0, dither == "atkinson" ? 0.1 : 0.02) << dither;
  }
}

// Two grays, 140 and 200, against the threshold of 128: the levels stretch
// them to black and white; without them, gamma and contrast move them.
TEST_F(PutConvertTest, ToneControlsMoveGraysAcrossTheThreshold) {
  std::vector<std::uint8_t> pixels(16 * 2, 200);
  // The left 8 columns of each row are 140, the right 8 stay 200, so each row is one byte per
  // half.
  for (int y = 0; y < 2; ++y) std::fill_n(pixels.begin() + y * 16, 8, 140);
  WritePng("in.png", 16, 2, 1, pixels);
  struct Case {
    std::vector<std::string> options;
    int left, right;
  };
  // By default the levels push 140 to dark and 200 to lit; without levels both are over 128;
  // --gamma=0.5 again takes 140 under; with --contrast=0 neither reaches 129.
  const Case cases[] = {
      {{"--dither=none"}, 0x00, 0xFF},
      {{"--dither=none", "--no-levels"}, 0xFF, 0xFF},
      {{"--dither=none", "--no-levels", "--gamma=0.5"}, 0x00, 0xFF},
      {{"--threshold=129", "--no-levels", "--contrast=0"}, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--aspect=1", "in.png", "OUT.PUT"});
    const RunResult run = Convert(args);
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(Bytes({16, 0, 2, 0, c.left, c.right, c.left, c.right}), Read("OUT.PUT"))
        << c.options.back();
  }
}

// A dark mark on white is lit on the screen's dark window unless told not to;
// --invert alone still lights the dark parts.
TEST_F(PutConvertTest, ADarkLogoOnWhiteIsLitByDefault) {
  std::vector<std::uint8_t> pixels(16 * 8, 255);
  // A gray-30 block fills columns 4-11 of rows 2-5 on a white field, which is 0x0F 0xF0 in each of
  // those rows.
  for (int y = 2; y < 6; ++y)
    for (int x = 4; x < 12; ++x) pixels[y * 16 + x] = 30;
  WritePng("in.png", 16, 8, 1, pixels);
  // Rows 0-1 and 6-7 are background; rows 2-5 are lit at columns 4-11.
  const std::string logoLit =
      Bytes({16, 0, 8, 0, 0, 0, 0, 0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0, 0, 0, 0});
  const std::string backgroundLit =
      Bytes({16,   0,    8,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x0F,
             0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF});
  // The default, --invert=auto and plain --invert all light the dark block; only --invert=no
  // lights the white field instead.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, logoLit},
      {{"--invert=auto"}, logoLit},
      {{"--invert"}, logoLit},
      {{"--invert=no"}, backgroundLit},
  };
  for (const auto& [options, bytes] : cases) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--aspect=1", "in.png", "OUT.PUT"});
    const RunResult run = Convert(args);
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(bytes, Read("OUT.PUT")) << (options.empty() ? "default" : options[0]);
  }
}

TEST_F(PutConvertTest, ChoosesTheLargestPictureThatKeepsTheShape) {
  struct Case {
    const char* what;
    Size image;
    std::vector<std::string> options;
    Size picture;
  };
  // Expected sizes follow from cells of 8x16 pixels in a window of 67x14 cells and at most 255
  // cells, with rows at 5/6 of the image's shape: 400x400 becomes 192x160, 24x10 cells; 193 wide
  // would need 161 rows, 25x11 = 275 cells.
  const Case cases[] = {
      // 67 columns, 3 rows: the window's width is the limit.
      {"wide", {1000, 100}, {}, {536, 45}},
      // 4 columns, 14 rows: the window's height is the limit.
      {"tall", {100, 1000}, {}, {27, 224}},
      // 24x10 cells: one more pixel each way would need 275.
      {"square", {400, 400}, {}, {192, 160}},
      // Never enlarged unasked; rows shrink for the screen's tall pixels.
      {"tiny", {20, 12}, {}, {20, 10}},
      {"tiny, square pixels", {20, 12}, {"--aspect=1"}, {20, 12}},
      {"tiny, enlarged", {20, 12}, {"--width=100"}, {100, 50}},
      {"cells box", {1000, 100}, {"--cells=10x4"}, {80, 7}},
      {"cells box, enlarged", {20, 12}, {"--cells=5x5"}, {40, 20}},
      // Averaged down while it is read; the fit still takes the image's own shape.
      {"large", {4000, 400}, {}, {536, 45}},
  };
  for (const Case& c : cases) {
    // Each case rewrites in.png, so every case starts from its own image.
    WriteRamp("in.png", c.image.width, c.image.height);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"in.png", "OUT.PUT"});
    const RunResult run = Convert(args);
    ASSERT_EQ(0, run.exitCode) << c.what << ": " << run.err;
    const Size size = PictureSize("OUT.PUT");
    EXPECT_EQ(c.picture.width, size.width) << c.what;
    EXPECT_EQ(c.picture.height, size.height) << c.what;
  }
}

TEST_F(PutConvertTest, RefusesSizesThatCannotFitAndSaysWhatWould) {
  // 400x400 at --width=400 would be 400x333 pixels, 50 by 21 cells, so every option here is
  // refused.
  WriteRamp("in.png", 400, 400);
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  // For 30 columns at most 255 / 30 = 8 rows fit, and for 14 rows at most 255 / 14 = 18 columns,
  // which is where 30x8 and 18x14 come from.
  const Case cases[] = {
      {{"--width=400"},
       "put-convert: --width=400 makes this 400x400 image 400x333 pixels, 50x21 cells, but at most "
       "67x14 cells and 255 in all fit; the widest that fits is --width=192\n"},
      {{"--cells=30x14"},
       "put-convert: --cells=30x14 is 420 cells, more than the 255 a picture can have; 30x8 or "
       "18x14 would fit\n"},
      {{"--cells=68x2"},
       "put-convert: --cells=68x2 is larger than the picture window, which shows at most 67x14 "
       "cells\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"in.png", "OUT.PUT"});
    const RunResult run = Convert(args);
    // Refusals exit with 2 and leave the directory holding only in.png: no output and no partial
    // file.
    EXPECT_EQ(2, run.exitCode);
    EXPECT_EQ(c.message, run.err);
    EXPECT_EQ(std::vector<std::string>{"in.png"}, Files());
  }
}

TEST_F(PutConvertTest, OptionErrorsNameWhatTheOptionTakes) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus", "in.png"}, "unknown option --bogus"},
      {{"--dither=blur", "in.png", "OUT.PUT"},
       "--dither takes floyd-steinberg, atkinson, ordered or none, not blur"},
      {{"--invert=maybe", "in.png", "OUT.PUT"}, "--invert takes auto, yes or no, not maybe"},
      {{"--gamma=0", "in.png", "OUT.PUT"}, "--gamma takes a number from 0.1 to 10, not 0"},
      {{"in.png", "--width"}, "--width needs a value: a width in pixels, 1 to 536"},
      {{"--cells=20", "in.png", "OUT.PUT"}, "--cells takes COLSxROWS, such as 20x10, not 20"},
      {{"--width=abc", "in.png", "OUT.PUT"}, "--width takes a width in pixels, 1 to 536, not abc"},
      // Not the image's name taken for the width.
      {{"--width=", "in.png", "OUT.PUT"}, "--width needs a value; it was given an empty one"},
      {{"--cells=\x1b[2J", "in.png", "OUT.PUT"},
       "--cells takes COLSxROWS, such as 20x10, not \\e[2J"},
  };
  // Every option error exits with 2 and ends with a pointer to --help; the escape character in
  // --cells is printed as \e.
  for (const auto& [args, line] : cases) {
    const RunResult run = Convert(args);
    EXPECT_EQ(2, run.exitCode) << line;
    EXPECT_EQ("put-convert: " + line + "; see put-convert --help\n", run.err);
  }
}

// Standard input and pipes by name are read as far as an image can be large,
// and a pipe by name is read whole like standard input.
TEST_F(PutConvertTest, PipesAreReadLikeStandardInputAndBounded) {
  std::vector<std::uint8_t> ramp(40 * 40);
  // Levels are i modulo 256, so the image is not flat.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
  WritePng("in.png", 40, 40, 1, ramp);
  // The prefix makes a FIFO and starts cat writing the PNG into it in the background, so
  // put-convert reads it by name while it is being written.
  RunResult run =
      Convert({"pipe.fifo", "OUT.PUT"}, "mkfifo pipe.fifo && { cat in.png > pipe.fifo & } && ");
  EXPECT_EQ(0, run.exitCode) << run.err;
  // yes writes without end into standard input, so only the read limit stops put-convert, with
  // exit code 1.
  run = Convert({"-", "OUT.PUT"}, "yes | ");
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ(
      "put-convert: -: standard input holds more than 193 MiB, more than any image that "
      "can be read\n",
      run.err);
}

TEST_F(PutConvertTest, BadInputFailsWithOneLineAndLeavesTheOldPictureAlone) {
  std::vector<std::uint8_t> ramp(40 * 40);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
  WritePng("good.png", 40, 40, 1, ramp);
  const std::string png = Read("good.png");
  Write("truncated.png", png.substr(0, png.size() / 2));
  Write("empty.png", "");
  Write("text.png", "not an image at all\n");
  // A PGM header announcing 20000x20000 pixels with no pixel data, refused on its size.
  Write("huge.pgm", "P5\n20000 20000\n255\n");
  Write("OLD.PUT", "old");
  struct Case {
    std::string input;
    std::string output;
    std::string complaint;
  };
  // Every case exits with 1 and writes exactly one line that starts with its complaint; the last
  // one writes into a folder that does not exist.
  const Case cases[] = {
      {"truncated.png", "OLD.PUT", "truncated.png: cannot decode the image"},
      {"empty.png", "OLD.PUT", "empty.png: the file is empty"},
      {"text.png", "OLD.PUT", "text.png: not an image that can be read"},
      {"huge.pgm", "OLD.PUT", "huge.pgm: the image is 20000x20000 pixels"},
      {"missing.png", "OLD.PUT", "missing.png: cannot open: No such file or directory"},
      // Names are printed with their control characters made visible.
      {"\x1b[31mred.png", "OLD.PUT", "\\e[31mred.png: cannot open: No such file or directory"},
      {"good.png", "no-such-folder/OUT.PUT",
       "no-such-folder/OUT.PUT: its folder no-such-folder does not exist"},
  };
  const std::vector<std::string> before = Files();
  for (const Case& c : cases) {
    const RunResult run = Convert({c.input, c.output});
    EXPECT_EQ(1, run.exitCode) << c.input;
    EXPECT_EQ(0u, run.err.find("put-convert: " + c.complaint)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    // The listing taken before the loop must stay the same: no temporary file, no created folder,
    // and OLD.PUT still holds old.
    EXPECT_EQ(before, Files()) << c.input;
    EXPECT_EQ("old", Read("OLD.PUT"));
  }
}

// libvips and libchafa start slowly: only the images only libvips reads load
// it, and only --preview loads libchafa.
TEST_F(PutConvertTest, SlowLibrariesAreLoadedOnlyWhenNeeded) {
  std::vector<std::uint8_t> ramp(40 * 40);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i % 40 * 6);
  WritePng("in.png", 40, 40, 1, ramp);
  ASSERT_NE(0, stbi_write_jpg(PathOf("in.jpg").c_str(), 40, 40, 1, ramp.data(), 95));
  // LD_DEBUG=files makes glibc's dynamic loader report each library it loads on standard error,
  // where the names are searched for.
  const std::vector<std::vector<std::string>> without = {
      {"--version"}, {"--help"}, {"--dither=sideways", "in.png"}, {"in.png", "PNG.PUT"}};
  for (const auto& args : without) {
    const RunResult run = Convert(args, "LD_DEBUG=files ");
    EXPECT_EQ(run.err.find("libvips"), std::string::npos) << args[0];
    EXPECT_EQ(run.err.find("libchafa"), std::string::npos) << args[0];
  }
  const RunResult jpeg = Convert({"in.jpg", "JPEG.PUT"}, "LD_DEBUG=files ");
  ASSERT_EQ(jpeg.exitCode, 0) << jpeg.err;
  EXPECT_NE(jpeg.err.find("put-convert-vips.so"), std::string::npos);
  EXPECT_EQ(jpeg.err.find("libchafa"), std::string::npos);
  // Both images are 40x40, so both pictures have the same dimensions and therefore the same byte
  // count.
  EXPECT_EQ(Read("JPEG.PUT").size(), Read("PNG.PUT").size());
  const RunResult preview = Convert({"--preview", "in.png"}, "LD_DEBUG=files ");
  ASSERT_EQ(preview.exitCode, 0) << preview.err;
  EXPECT_NE(preview.err.find("put-convert-preview.so"), std::string::npos);
  EXPECT_EQ(preview.err.find("libvips"), std::string::npos);

  // Without its modules, put-convert still makes a picture of a PNG, and
  // says why a JPEG or a preview fails.
  fs::copy_file(PutConvertBinary(), dir_ / "alone");
  const auto alone = [&](const std::string& args) {
    // Unlike Convert, err.txt is not removed here, so Read can inspect it after each call.
    const std::string command = "cd " + Quote(dir_.string()) + " && ./alone " + args +
                                " >/dev/null 2>" + Quote(PathOf("err.txt"));
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(alone("in.png OUT.PUT"), 0) << Read("err.txt");
  EXPECT_EQ(alone("in.jpg OUT.PUT"), 1);
  EXPECT_TRUE(Read("err.txt").starts_with(
      "put-convert: in.jpg: cannot decode the image: JPEG and GIF are read by "
      "put-convert-vips.so, which cannot be loaded ("))
      << Read("err.txt");
  EXPECT_EQ(alone("--preview in.png"), 1);
  EXPECT_TRUE(Read("err.txt").starts_with(
      "put-convert: --preview: it is drawn by put-convert-preview.so, which cannot be loaded ("))
      << Read("err.txt");
}

TEST_F(PutConvertTest, PreviewDrawsTheBitsWithoutWritingAFile) {
  WritePng("in.png", 12, 3, 1, CornersPattern());
  // COLUMNS gives the preview a terminal width; quadrant characters draw 2x2 pixels each, so 12x3
  // pixels become 6 characters on 2 lines.
  const RunResult quadrants =
      Convert({"--dither=none", "--aspect=1", "--preview", "in.png"}, "COLUMNS=80 ");
  ASSERT_EQ(0, quadrants.exitCode) << quadrants.err;
  // The first line holds rows 0-1: the upper-left quarter for pixel 0 and the lower-right for
  // pixel 11; row 2 fills the upper halves of the second line.
  EXPECT_EQ("▘    ▗\n▀▀▀▀▀▀\n12x3 pixels, 2x1 cells (2 of 255), 10 bytes\n", quadrants.out);
  const RunResult halves =
      Convert({"--dither=none", "--aspect=1", "--preview=halves", "in.png"}, "COLUMNS=80 ");
  // Halves draw one pixel across and two rows down per character, so the line is 12 characters
  // wide.
  EXPECT_EQ("▀          ▄\n▀▀▀▀▀▀▀▀▀▀▀▀\n12x3 pixels, 2x1 cells (2 of 255), 10 bytes\n",
            halves.out);
  // Nothing is written beside the image when previewing.
  EXPECT_EQ(std::vector<std::string>{"in.png"}, Files());
}

// The lines of a preview as code points, without the summary line.
std::vector<std::u32string> PreviewLines(const std::string& out) {
  // Starts with one empty line so the first characters have somewhere to go; the output is
  // expected to end with a line end after the summary, which the two pops below remove.
  std::vector<std::u32string> lines(1);
  for (std::size_t i = 0; i < out.size();) {
    const auto lead = static_cast<std::uint8_t>(out[i]);
    // The lead byte gives the sequence's length; 0x7F >> length leaves its payload bits: 0x1F for
    // two bytes, 0x0F for three, 0x07 for four.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    // Stopping at the end of the string keeps a cut-off sequence from reading past it.
    for (std::size_t k = 1; k < length && i + k < out.size(); ++k) {
      // Each continuation byte adds six bits: E2 96 88 gives 2, then 0x96, then 0x2588, the full
      // block.
      code = code << 6 | (static_cast<std::uint8_t>(out[i + k]) & 0x3Fu);
    }
    i += length;
    if (code == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char32_t>(code);
    }
  }
  lines.pop_back();  // after the last line end
  lines.pop_back();  // the summary
  return lines;
}

// A banner wider than the terminal is shrunk to its width, keeping its shape
// and which side is lit; a narrow picture keeps one character per 2x2 pixels.
// The preview leaves two rows of the terminal for the summary and the prompt.
TEST_F(PutConvertTest, PreviewFitsTheTerminalsWidthAndHeight) {
  // The left half of every row is white, so each preview line must be full blocks on the left and
  // spaces on the right.
  constexpr int kWidth = 536, kHeight = 48;
  std::vector<std::uint8_t> pixels(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth / 2; ++x) pixels[y * kWidth + x] = 255;
  }
  WritePng("in.png", kWidth, kHeight, 1, pixels);
  struct Case {
    const char* columns;
    std::size_t width, height;
  };
  // 268 characters by 24 at full size.
  const Case cases[] = {{"COLUMNS=40 LINES=100 ", 40, 4},
                        {"COLUMNS=134 LINES=100 ", 134, 12},
                        {"COLUMNS=300 LINES=100 ", 268, 24},
                        {"COLUMNS=300 LINES=14 ", 134, 12},
                        {"COLUMNS=300 LINES=5 ", 34, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const RunResult run =
        Convert({"--dither=none", "--aspect=1", "--preview", "in.png"}, c.columns, "");
    ASSERT_EQ(0, run.exitCode) << run.err;
    const auto lines = PreviewLines(run.out);
    ASSERT_EQ(c.height, lines.size()) << run.out;
    for (const auto& line : lines) {
      ASSERT_EQ(c.width, line.size()) << run.out;
      // Only the halves are compared; every width in the cases is even, so the two halves cover
      // the whole line.
      EXPECT_EQ(std::u32string(c.width / 2, U'█'), line.substr(0, c.width / 2)) << run.out;
      EXPECT_EQ(std::u32string(c.width / 2, U' '), line.substr(c.width - c.width / 2)) << run.out;
    }
  }
}

// Like a shell's redirection, a FIFO is written once a program reads it; the
// wait is said.
TEST_F(PutConvertTest, AFifoWithNoReaderIsWaitedForAndSaidSo) {
  WriteRamp("in.png", 40, 40);
  // Opening a FIFO for writing blocks until a reader opens it, so put-convert must wait in the
  // thread below.
  ASSERT_EQ(0, ::mkfifo(PathOf("late.fifo").c_str(), 0600));
  RunResult run;
  std::thread convert([&] { run = Convert({"in.png", "late.fifo"}); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls err.txt, which Convert's redirection creates, until put-convert reports the wait, giving
  // up after 20 seconds.
  while (Read("err.txt").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Opening the FIFO for reading releases the writer, and the read lasts until put-convert closes
  // it.
  const std::string picture = Read("late.fifo");
  convert.join();
  EXPECT_EQ(0, run.exitCode);
  EXPECT_EQ("put-convert: waiting for a program to read the FIFO late.fifo\n", run.err);
  EXPECT_GT(picture.size(), 0u);
}

TEST_F(PutConvertTest, OutputNeverCostsAFileOrTheImage) {
  WriteRamp("in.png", 400, 400);
  // A plain conversion serves as the reference picture that every successful case below must
  // reproduce.
  ASSERT_EQ(0, Convert({"in.png", "REF.PUT"}).exitCode);
  const std::string picture = Read("REF.PUT");
  ASSERT_GT(picture.size(), 512u);  // larger than the file-size limit below
  const std::string image = Read("in.png");
  Write("PRIVATE.PUT", "old");
  fs::permissions(dir_ / "PRIVATE.PUT", fs::perms(0600));
  Write("LINKED.PUT", "old");
  fs::create_symlink("LINKED.PUT", dir_ / "LINK.PUT");
  // What is written straight to, through a link: a FIFO of the test's own,
  // never a real device.
  FifoReader linkedFifo(dir_ / "linked-fifo");
  fs::create_symlink("linked-fifo", dir_ / "FIFO.PUT");
  fs::create_symlink("in.png", dir_ / "in-link.png");
  fs::create_hard_link(dir_ / "in.png", dir_ / "in-hard.png");
  Write("LIMITED.PUT", "old");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::string complaint;  // the start of stderr
    // Initialised, so GCC does not warn of the cases that leave them out.
    std::string shell = "";  // NOLINT(readability-redundant-string-init): before the command
    std::string input = "";  // NOLINT(readability-redundant-string-init): standard input
  };
  // Successful writes must keep permissions, links and FIFOs as they are; the size limit must fail
  // with 1 and leave the old file; output that is the image itself, by name, link, hard link or
  // standard input, is refused with 2.
  const Case cases[] = {
      {"private file keeps its permissions", {"in.png", "PRIVATE.PUT"}, 0, ""},
      {"link to a file", {"in.png", "LINK.PUT"}, 0, ""},
      {"link to a FIFO", {"in.png", "FIFO.PUT"}, 0, ""},
      {"file-size limit",
       {"in.png", "LIMITED.PUT"},
       1,
       "put-convert: LIMITED.PUT: cannot write: File too large\n",
       "ulimit -f 1; "},
      {"the image itself",
       {"in.png", "in.png"},
       2,
       "put-convert: in.png: is the image itself; give another OUTPUT\n"},
      {"the image through a link", {"in.png", "in-link.png"}, 2, "put-convert: in-link.png: is"},
      {"the image under another name",
       {"in.png", "in-hard.png"},
       2,
       "put-convert: in-hard.png: is"},
      {"the image as standard input", {"-", "in.png"}, 2, "put-convert: in.png: is", "", "in.png"},
      {"preview to standard output too",
       {"--preview", "in.png", "-"},
       2,
       "put-convert: --preview and OUTPUT -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = Convert(c.args, c.shell, c.input);
    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    EXPECT_EQ(0u, run.err.find(c.complaint)) << run.err;
    // The image must come through every case unchanged, whatever the output name pointed at.
    EXPECT_EQ(image, Read("in.png"));
  }
  EXPECT_EQ(picture, Read("PRIVATE.PUT"));
  EXPECT_EQ(fs::perms(0600), fs::status(dir_ / "PRIVATE.PUT").permissions() & fs::perms::mask);
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.PUT"));
  EXPECT_EQ(picture, Read("LINKED.PUT"));
  EXPECT_EQ(linkedFifo.Finish(), picture);
  EXPECT_TRUE(fs::is_symlink(dir_ / "FIFO.PUT"));
  EXPECT_EQ("old", Read("LIMITED.PUT"));
  // No file whose name starts with a dot may remain after the failed writes.
  for (const std::string& name : Files()) EXPECT_NE('.', name[0]) << name;

  // A FIFO is written straight to; standard input and output stand for files.
  FifoReader fifo(dir_ / "FIFO.PUT");
  EXPECT_EQ(0, Convert({"in.png", "FIFO.PUT"}).exitCode);
  EXPECT_EQ(picture, fifo.Finish());
  // With - for both, the image comes from standard input and the picture goes to standard output,
  // so the summary moves to standard error.
  const RunResult piped = Convert({"-", "-"}, "", "in.png");
  EXPECT_EQ(0, piped.exitCode) << piped.err;
  EXPECT_EQ(picture, piped.out);
  // 3844 bytes is the 4-byte header plus 160 rows of 24 bytes for 192 pixels.
  EXPECT_EQ("-: 192x160 pixels, 24x10 cells (240 of 255), 3844 bytes\n", piped.err);
}

}  // namespace
