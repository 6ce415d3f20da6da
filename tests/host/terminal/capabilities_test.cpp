#include "host/terminal/capabilities.h"

#include <gtest/gtest.h>

namespace {

using host::CellPixels;
using host::PixelProtocol;

TEST(TerminalRepliesTest, TheAnswersDecideTheProtocolAndTheCellSize) {
  struct Case {
    const char* name;
    std::string_view bytes;
    bool answered;
    PixelProtocol protocol;
    std::optional<CellPixels> cell;
  };
  const Case cases[] = {
      {"sixel among the attributes", "\x1b[?63;1;2;4;6;9;15c", true, PixelProtocol::Sixel, {}},
      {"kitty, cell size and sixel", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4c", true,
       PixelProtocol::Kitty, CellPixels{10, 20}},
      {"a kitty error is no support",
       "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;1c",
       true,
       PixelProtocol::None,
       {}},
      {"14 is not 4", "\x1b[?64;14;22c", true, PixelProtocol::None, {}},
      {"keys typed meanwhile are skipped", "ab\x1b[A\x1b[?62;4c", true, PixelProtocol::Sixel, {}},
      {"nothing yet", "", false, PixelProtocol::None, {}},
      {"half an answer", "\x1b[?62;4", false, PixelProtocol::None, {}},
      {"a bogus cell size", "\x1b[6;0;9999t\x1b[?1;2c", true, PixelProtocol::None, {}},
  };
  for (const Case& c : cases) {
    const host::TerminalReplies replies = host::ParseReplies(c.bytes);
    EXPECT_EQ(replies.answered, c.answered) << c.name;
    EXPECT_EQ(host::ChooseProtocol(replies), c.protocol) << c.name;
    EXPECT_EQ(replies.cell, c.cell) << c.name;
  }
}

TEST(TerminalRepliesTest, MultiplexersAreKnownByTheirEnvironment) {
  EXPECT_TRUE(host::InsideMultiplexer("/tmp/tmux-0/default,1,0", nullptr, "xterm"));
  EXPECT_TRUE(host::InsideMultiplexer(nullptr, "1234.pts-0", "xterm"));
  EXPECT_TRUE(host::InsideMultiplexer(nullptr, nullptr, "screen-256color"));
  EXPECT_TRUE(host::InsideMultiplexer("", "", "tmux-256color"));
  EXPECT_FALSE(host::InsideMultiplexer("", nullptr, "xterm-kitty"));
  EXPECT_FALSE(host::InsideMultiplexer(nullptr, nullptr, nullptr));
}

}  // namespace
