#include "picture/font_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "picture/text_picture.h"
#include "platform/adapter_font.h"
#include "platform/video_bios.h"
#include "support/machine_fixture.h"

namespace {

using picture::PaletteTable;
using platform::Registers;

// Every INT 10h call that reaches the BIOS, as the BIOS received it.
std::vector<Registers>& BiosCalls() {
  static std::vector<Registers> calls;
  return calls;
}

// Stands in the vector table in front of the real BIOS; it marks DS and the
// flags so a test can tell whether the caller got its own back.
void RecordingBios(Registers& r) {
  BiosCalls().push_back(r);
  platform::VideoBiosInterrupt(r);
  r.ds = 0xBAD0;
  r.flags = 0x0BAD;
}

std::vector<std::uint16_t> CalledAx() {
  std::vector<std::uint16_t> ax;
  for (const Registers& r : BiosCalls()) ax.push_back(r.ax);
  return ax;
}

std::vector<std::uint8_t> BlockGlyphs(const platform::FontBlock& block, int first, int count) {
  std::vector<std::uint8_t> bytes;
  for (int g = first; g < first + count; ++g) {
    bytes.insert(bytes.end(), block.begin() + g * 32, block.begin() + g * 32 + 16);
  }
  return bytes;
}

std::vector<std::uint8_t> TableGlyphs(const std::uint8_t* table, int first, int count) {
  return {table + first * 16, table + (first + count) * 16};
}

class FontControlTest : public MachineTest {
 protected:
  void SetUp() override {
    machine.vectors[0x10] = RecordingBios;
    picture::InitTextPicture();
    BiosCalls().clear();
  }
};

TEST_F(FontControlTest, PaletteTables) {
  const PaletteTable standard = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
  const PaletteTable pictureMode = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00,
                                    0x01, 0x02, 0x03, 0x04, 0x05, 0x3E, 0x3F, 0x00};
  EXPECT_EQ(picture::DefaultPalette(), standard);
  EXPECT_EQ(picture::DefaultPalette(), platform::kBiosTextPalette);
  EXPECT_EQ(picture::PicturePalette(), pictureMode);

  picture::SetPicturePalette();
  EXPECT_EQ(machine.video.Palette(), pictureMode);
  picture::SetDefaultPalette();
  EXPECT_EQ(machine.video.Palette(), standard);
  EXPECT_EQ(CalledAx(), (std::vector<std::uint16_t>{0x1002, 0x1002}));
}

TEST_F(FontControlTest, SelectFontBlocksIssuesBlockSelectOnlyForBlocksZeroToThree) {
  struct Case {
    std::uint8_t normal, bright;
    int expectedBl;  // -1: no call
  };
  const Case cases[] = {{0, 1, 0x04}, {2, 3, 0x0E}, {0, 0, 0x00},
                        {3, 3, 0x0F}, {0, 4, -1},   {4, 0, -1}};
  for (const Case& c : cases) {
    BiosCalls().clear();
    machine.video.SetMapSelect(0x55);
    picture::SelectFontBlocks(c.normal, c.bright);
    if (c.expectedBl < 0) {
      EXPECT_TRUE(BiosCalls().empty()) << int{c.normal} << "," << int{c.bright};
      EXPECT_EQ(machine.video.MapSelect(), 0x55);
    } else {
      ASSERT_EQ(BiosCalls().size(), 1u);
      EXPECT_EQ(BiosCalls()[0].ax, 0x1103);
      EXPECT_EQ(BiosCalls()[0].Bl(), c.expectedBl) << int{c.normal} << "," << int{c.bright};
    }
  }
}

TEST_F(FontControlTest, LoadFontPassesTheWholeTable) {
  platform::GlyphTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 7);
  picture::LoadFont(table.data(), 2, 16);
  ASSERT_EQ(BiosCalls().size(), 1u);
  const Registers& r = BiosCalls()[0];
  EXPECT_EQ(r.ax, 0x1100);
  EXPECT_EQ(r.bx, 0x1002);
  EXPECT_EQ(r.cx, 0x0100);
  EXPECT_EQ(r.dx, 0x0000);
  EXPECT_EQ(r.farPointer, table.data());
  EXPECT_EQ(BlockGlyphs(machine.video.Block(2), 0, 256), TableGlyphs(table.data(), 0, 256));
}

TEST_F(FontControlTest, PictureModeDrawsBrightColoursFromTheBuiltinFont) {
  picture::LoadBuiltinFont();
  picture::EnterPictureMode();
  const platform::VideoAdapter& video = machine.video;
  EXPECT_EQ(video.MapSelect(), 0x04);
  EXPECT_EQ(video.BlockFor(0x0C), 1);
  EXPECT_EQ(video.BlockFor(0x04), 0);
  EXPECT_EQ(video.Colour(12), video.Colour(4));
  EXPECT_EQ(video.Palette()[14], 0x3E);
  EXPECT_EQ(BlockGlyphs(video.Block(1), 0, 256), TableGlyphs(picture::FindBuiltinFont(), 0, 256));
  EXPECT_EQ(BlockGlyphs(video.Block(0), 0, 256),
            TableGlyphs(platform::kAdapterFont.data(), 0, 256));
}

TEST_F(FontControlTest, PictureFontReplacesBlockOneAndOutlivesLeavingPictureMode) {
  std::vector<std::uint8_t> file = {8, 0, 16, 0};
  for (std::uint8_t line = 0; line < 16; ++line)
    file.push_back(static_cast<std::uint8_t>(0xF0 ^ line));
  picture::BuildPictureFont(file.data(), static_cast<std::uint16_t>(file.size()), 16, 0);
  picture::LoadBuiltinFont();
  picture::EnterPictureMode();
  picture::LoadPictureFont();
  const auto pictureGlyphs = TableGlyphs(picture::PictureState().PictureFont.data(), 0, 256);
  EXPECT_EQ(BlockGlyphs(machine.video.Block(1), 0, 256), pictureGlyphs);
  EXPECT_EQ(machine.video.Block(1)[1 * 32 + 3], 0xF3);

  BiosCalls().clear();
  picture::LeavePictureMode();
  picture::LeavePictureMode();
  EXPECT_EQ(CalledAx(), (std::vector<std::uint16_t>{0x1103, 0x1002, 0x1103, 0x1002}));
  EXPECT_EQ(BiosCalls()[2].Bl(), 0);
  EXPECT_EQ(machine.video.MapSelect(), 0);
  EXPECT_EQ(machine.video.Palette(), picture::DefaultPalette());
  EXPECT_EQ(BlockGlyphs(machine.video.Block(1), 0, 256), pictureGlyphs);
}

TEST_F(FontControlTest, InitialisationRecordsTheVectorAndLeavesItInPlace) {
  EXPECT_EQ(picture::FontControl().PreviousVideoHandler, RecordingBios);
  EXPECT_EQ(machine.vectors[0x10], RecordingBios);
  EXPECT_EQ(picture::FontControl().Reload.Table, nullptr);
  EXPECT_EQ(picture::FontControl().Reload.Height, 0);
}

class VideoHookTest : public FontControlTest {
 protected:
  void SetUp() override {
    FontControlTest::SetUp();
    // A client that installs the hook sets the reload font first: here the
    // built-in font into block 0, which every mode set would overwrite.
    picture::FontControl().Reload = {picture::FindBuiltinFont(), 0, 16};
    Registers r;
    r.ax = 0x2510;
    r.vector = picture::VideoHook;
    machine.Interrupt(0x21, r);
    BiosCalls().clear();
  }

  Registers Call(std::uint16_t ax) {
    Registers r;
    r.ax = ax;
    r.ds = 0x1234;
    r.flags = 0x0202;
    machine.Interrupt(0x10, r);
    return r;
  }

  bool Block0HoldsBuiltinFont() const {
    return BlockGlyphs(machine.video.Block(0), 0, 256) ==
           TableGlyphs(picture::FindBuiltinFont(), 0, 256);
  }
};

TEST_F(VideoHookTest, TextModeSetKeepsTheReloadFont) {
  machine.video.SetMapSelect(0x04);
  machine.WriteTextCell(0, 0, 0x1F41);
  const Registers r = Call(0x0003);

  EXPECT_EQ(CalledAx(), (std::vector<std::uint16_t>{0x0003, 0x1100}));
  EXPECT_TRUE(Block0HoldsBuiltinFont());
  EXPECT_EQ(machine.video.MapSelect(), 0);
  EXPECT_EQ(machine.ReadTextCell(0, 0), 0x0720);
  // The caller sees what the reload left, with its own DS and flags.
  EXPECT_EQ(r.ax, 0x1100);
  EXPECT_EQ(r.bx, 0x1000);
  EXPECT_EQ(r.cx, 0x0100);
  EXPECT_EQ(r.ds, 0x1234);
  EXPECT_EQ(r.flags, 0x0202);
}

TEST_F(VideoHookTest, OtherCallsAreOnlyHandedOn) {
  struct Case {
    std::uint16_t ax;
    bool reloads;
  };
  const Case cases[] = {
      {0x0002, true}, {0x0003, true}, {0x0083, false}, {0x0013, false}, {0x0007, false}};
  for (const Case& c : cases) {
    Call(0x0003);
    machine.video.LoadGlyphs(0, platform::kAdapterFont.data(), 256, 0, 16);
    BiosCalls().clear();
    const Registers r = Call(c.ax);
    EXPECT_EQ(BiosCalls().size(), c.reloads ? 2u : 1u) << std::hex << c.ax;
    EXPECT_EQ(BiosCalls()[0].ax, c.ax);
    EXPECT_EQ(Block0HoldsBuiltinFont(), c.reloads) << std::hex << c.ax;
    EXPECT_EQ(r.ds, 0x1234);
    EXPECT_EQ(r.flags, 0x0202);
  }
}

TEST_F(VideoHookTest, HandedOnCallsReturnTheHandlersResults) {
  machine.video.SetCursor(7, 4);
  const Registers r = Call(0x0300);
  EXPECT_EQ(r.dx, 0x0407);
  EXPECT_EQ(r.cx, 0x0D0E);
  EXPECT_EQ(r.ds, 0x1234);
  EXPECT_EQ(r.flags, 0x0202);
}

TEST_F(FontControlTest, ReloadFontLoadsTheRecordedTable) {
  picture::FontControl().Reload = {picture::FindBuiltinFont(), 3, 16};
  picture::ReloadFont();
  EXPECT_EQ(BlockGlyphs(machine.video.Block(3), 0, 256),
            TableGlyphs(picture::FindBuiltinFont(), 0, 256));
}

}  // namespace
