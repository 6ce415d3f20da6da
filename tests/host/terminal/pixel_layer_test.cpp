#include "host/terminal/pixel_layer.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "host/render/renderer.h"
#include "host/terminal/output.h"
#include "support/machine_fixture.h"

namespace {

using host::CellArea;
using host::PixelLayer;
using host::PixelProtocol;

// A block of "picture" cells: letters the renderer draws, standing where the
// picture's cells would.
constexpr CellArea kArea{10, 5, 4, 2};

class PixelLayerTest : public MachineTest {
 protected:
  void SetUp() override {
    for (int row = kArea.row; row < kArea.row + kArea.rows; ++row) {
      for (int column = kArea.column; column < kArea.column + kArea.columns; ++column) {
        machine.WriteTextCell(column, row, 0x1F00 | 'A');
      }
    }
  }

  // The output of one update at a time well after the last.
  std::string Update(PixelLayer& layer) {
    now_ += std::chrono::seconds(1);
    std::string out;
    layer.Update(machine.video, 0, host::ScreenWriter::kWholeScreen, kArea, now_, out);
    return out;
  }

  // The kitty image ids the bytes name.
  static std::set<std::string> Ids(const std::string& bytes) {
    std::set<std::string> ids;
    const std::regex id(",i=([0-9]+)");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), id);
         it != std::sregex_iterator(); ++it) {
      ids.insert((*it)[1]);
    }
    return ids;
  }

  PixelLayer::Clock::time_point now_{};
};

TEST_F(PixelLayerTest, KittyFramesAndTheirRemovalUseOneImageId) {
  PixelLayer layer(PixelProtocol::Kitty, {9, 16}, 9, false);
  const std::string first = Update(layer);
  machine.WriteTextCell(kArea.column, kArea.row, 0x1F00 | 'B');
  const std::string second = Update(layer);
  const std::string removal = layer.Remove();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty()) << "a changed cell sends the image again";
  EXPECT_EQ(Ids(first), (std::set<std::string>{"1"}));
  EXPECT_EQ(Ids(second), Ids(first)) << "the new frame replaces the old, under its id";
  EXPECT_EQ(Ids(removal), Ids(first)) << "and the removal takes that one away";
}

TEST_F(PixelLayerTest, TextOutsideThePictureAndTheCursorSendNoNewImage) {
  for (const PixelProtocol protocol : {PixelProtocol::Kitty, PixelProtocol::Sixel}) {
    PixelLayer layer(protocol, {9, 16}, 9, false);
    ASSERT_FALSE(Update(layer).empty());
    machine.WriteTextCell(40, 20, 0x0700 | 'x');
    machine.video.SetCursor(3, 3);
    EXPECT_EQ(Update(layer), "") << "nothing in the picture's cells changed";
  }
}

TEST_F(PixelLayerTest, AWholeScreenIsDueOnlyWhenItOrABlinkPhaseMoves) {
  PixelLayer layer(PixelProtocol::Sixel, {9, 16}, 9, true);
  const auto update = [&](std::uint64_t microseconds) {
    now_ += std::chrono::seconds(1);
    std::string out;
    layer.Update(machine.video, microseconds, host::ScreenWriter::kWholeScreen,
                 CellArea{0, 0, 80, 25}, now_, out);
    return out;
  };
  constexpr std::uint64_t kLimit = 10'000'000;
  ASSERT_TRUE(host::CursorVisible(machine.video));
  ASSERT_FALSE(update(1000).empty());
  EXPECT_FALSE(layer.Due(machine.video, 2000));
  EXPECT_EQ(update(2000), "") << "an idle screen sends nothing";

  // The cursor's next turn is the next time anything is due.
  const std::uint64_t turn = 2000 + layer.UntilDue(2000, kLimit);
  EXPECT_NE(host::CursorShown(turn), host::CursorShown(2000));
  EXPECT_EQ(host::CursorShown(turn - 1000), host::CursorShown(2000));
  EXPECT_TRUE(layer.Due(machine.video, turn));
  EXPECT_FALSE(update(turn).empty());

  // With the cursor off nothing blinks: no wake is needed at all.
  machine.video.SetCursorShape(0x20, 0);
  EXPECT_TRUE(layer.Due(machine.video, turn));
  update(turn);
  EXPECT_EQ(layer.UntilDue(turn, kLimit), kLimit);
  EXPECT_FALSE(layer.Due(machine.video, turn + kLimit));
}

}  // namespace
