#include "host/terminal/capabilities.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace {

using host::CellPixels;
using host::PixelProtocol;

// The answers as the frontend reads them: through its key decoder, which
// keeps the keys that came between them.
struct Decoded {
  host::TerminalReplies replies;
  std::vector<host::TerminalKey> typed;
};

Decoded Decode(std::string_view bytes) {
  host::KeyDecoder decoder;
  std::vector<host::TerminalKey> keys;
  decoder.Push(bytes, keys);
  Decoded decoded;
  for (const host::TerminalKey& key : keys) {
    if (key.type == host::TerminalKey::Type::Reply) {
      host::TakeReply(key.reply, decoded.replies);
    } else {
      decoded.typed.push_back(key);
    }
  }
  return decoded;
}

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
      {"sixel after more attributes than are kept",
       "\x1b[?63;1;2;3;6;9;15;16;22;28;4c",
       true,
       PixelProtocol::Sixel,
       {}},
      {"kitty, cell size and sixel", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4c", true,
       PixelProtocol::Kitty, CellPixels{10, 20}},
      {"a kitty error is no support",
       "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;1c",
       true,
       PixelProtocol::None,
       {}},
      {"14 is not 4", "\x1b[?64;14;22c", true, PixelProtocol::None, {}},
      {"nothing yet", "", false, PixelProtocol::None, {}},
      {"half an answer", "\x1b[?62;4", false, PixelProtocol::None, {}},
      {"a bogus cell size", "\x1b[6;0;9999t\x1b[?1;2c", true, PixelProtocol::None, {}},
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(c.bytes);
    EXPECT_EQ(decoded.replies.answered, c.answered) << c.name;
    EXPECT_EQ(host::ChooseProtocol(decoded.replies), c.protocol) << c.name;
    EXPECT_EQ(decoded.replies.cell, c.cell) << c.name;
    EXPECT_TRUE(decoded.typed.empty()) << c.name;
  }
}

// A key typed while the terminal answers is kept, in order, and is no answer.
TEST(TerminalRepliesTest, KeysTypedAmongTheAnswersAreKept) {
  const Decoded decoded = Decode("a\x1b_Gi=31;OK\x1b\\\r\x1b[A\x1b[?62;4cb");
  EXPECT_TRUE(decoded.replies.answered);
  EXPECT_EQ(host::ChooseProtocol(decoded.replies), PixelProtocol::Kitty);
  ASSERT_EQ(decoded.typed.size(), 4u);
  EXPECT_EQ(decoded.typed[0].codepoint, U'a');
  EXPECT_EQ(decoded.typed[1].key, platform::pc_key::kEnter);
  EXPECT_EQ(decoded.typed[2].key, platform::pc_key::kUp);
  EXPECT_EQ(decoded.typed[3].codepoint, U'b');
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
