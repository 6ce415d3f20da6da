#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::KeyDecoder;
using host::MouseReport;
using host::TerminalKey;

std::vector<TerminalKey> Decode(const std::string& bytes, bool flush = true) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.Push(bytes, keys);
  if (flush) decoder.Flush(keys);
  return keys;
}

TerminalKey Key(platform::PcKey pcKey, int modifiers = 0) {
  TerminalKey key;
  key.type = TerminalKey::Type::Key;
  key.key = pcKey;
  key.modifiers = modifiers;
  return key;
}

TerminalKey Character(char32_t codepoint, int modifiers = 0) {
  TerminalKey key;
  key.codepoint = codepoint;
  key.modifiers = modifiers;
  return key;
}

TerminalKey Mouse(MouseReport::Kind kind, int button, int column, int line) {
  TerminalKey key;
  key.type = TerminalKey::Type::Mouse;
  key.mouse = {kind, button, column, line};
  return key;
}

// Sequences that name no key, well formed or not, and bytes that are no
// UTF-8: each is dropped whole, and the key after it still arrives.
TEST(KeyDecoderTest, SequencesThatNameNoKeyAreDroppedWhole) {
  const char* const hostile[] = {
      "\x1b[+C",
      "\x1b[ C",
      "\x1b[!C",
      "\x1b[/C",
      "\x1b[$C",
      "\x1b[<C",
      "\x1b[?C",
      "\x1b[;u",
      "\x1b[>C",
      "\x1b[=C",
      "\x1b[?1;2c",
      "\x1b[>0;95;0c",
      "\x1b[12;40R",
      "\x1b[200~",
      "\x1b[201~",
      "\x1b[I",
      "\x1b[O",
      "\x1b[99999999999999999999A",
      "\x1b[1;2;3;4;5;6;7;8;9;10A",
      "\x1b[1:2A",
      "\x1b[2;1A",
      "\x1b[9~",
      "\x1b[99~",
      "\x1b[1;2;3~",
      "\x1b[;;;~",
      "\x1b[0u",
      "\x1b[31u",
      "\x1b[55296u",
      "\x1b[1114112u",
      "\x1b[1;2;3;4u",
      "\x1b[<0;0;0M",
      "\x1b[<0;1M",
      "\x1b[<1;2;3;4M",
      "\x1b[<0;1;99999999M",
      "\x1b[<0;1;1X",
      "\x1b[?<0;1;1M",
      "\x1b[1;<2A",
      "\x1b[1$;2A",
      "\x1b[20;1;1M",
      "\x1b[[Z",
      "\x1b[[",
      "\x1bO1;2P",
      "\x1bO?P",
      "\x1bOZ",
      "\x1bO+",
      "\x1b[M",
      "\x1b[M \x21",
      "\x1b[M\x20\x20\x20",
      "\xc0\x80",
      "\xc1\xbf",
      "\xe0\x80\xaf",
      "\xed\xa0\x80",
      "\xf4\x90\x80\x80",
      "\xf8\x88\x80\x80\x80",
      "\xff",
      "\x80",
      "\xbf\xbf",
      "\xe2\x82",
      "\x1b[",
      "\x1b[1;5",
      // The terminal's answers to queries come as control strings.
      "\x1b_Gi=31;OK\x1b\\",
      "\x1bP1$r0m\x1b\\",
      "\x1b]11;rgb:0000/0000/0000\x07",
      "\x1b^private\x1b\\",
      "\x1bXstart of string\x1b\\",
      "\x1b_Ga=q;cut off by the next sequence",
  };
  for (const char* bytes : hostile) {
    std::vector<TerminalKey> keys = Decode(std::string(bytes) + "\x1b[A");
    // A kitty answer among them is an answer, for the queries; no key.
    std::erase_if(keys,
                  [](const TerminalKey& key) { return key.type == TerminalKey::Type::Reply; });
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(bytes));
    EXPECT_EQ(keys.front(), Key(platform::pc_key::kUp))
        << testing::PrintToString(std::string(bytes));
  }
}

TEST(KeyDecoderTest, AControlByteCutsASequenceOffAndCountsAsAKey) {
  EXPECT_EQ(Decode("\x1b[1;5\x01"), std::vector{Character('a', host::kCtrl)});
  EXPECT_EQ(Decode("\x1b[<0;1\r"), std::vector{Key(platform::pc_key::kEnter)});
  EXPECT_EQ(Decode("\xd0\r"), std::vector{Key(platform::pc_key::kEnter)});
}

TEST(KeyDecoderTest, BytesSplitAnywhereDecodeAlike) {
  const std::string stream =
      "a\x1b[1;5A\xd0\xaf\x1b[<0;12;6m\x1bOP\x1b[15~\x1bx\x1b[M\x20\x2a\x25\xf0\x9f\x98\x80\r";
  const std::vector<TerminalKey> whole = Decode(stream);
  ASSERT_EQ(whole.size(), 10u);
  KeyDecoder decoder;
  std::vector<TerminalKey> piecewise;
  for (const char byte : stream) decoder.Push(std::string_view(&byte, 1), piecewise);
  EXPECT_EQ(piecewise, whole);
  EXPECT_EQ(whole[1], Key(platform::pc_key::kUp, host::kCtrl));
  EXPECT_EQ(whole[2], Character(U'Я'));
  EXPECT_EQ(whole[3], Mouse(MouseReport::Kind::Release, 0, 12, 6));
  EXPECT_EQ(whole[6], Character('x', host::kAlt));
  EXPECT_EQ(whole[7], Mouse(MouseReport::Kind::Press, 0, 10, 5));
  EXPECT_EQ(whole[8], Character(U'\U0001F600'));
}

TEST(KeyDecoderTest, AnEscWaitsForWhatMayFollowIt) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.Push("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Waiting());
  decoder.Flush(keys);
  EXPECT_EQ(keys, std::vector{Key(platform::pc_key::kEscape)});
  EXPECT_FALSE(decoder.Waiting());

  EXPECT_EQ(Decode("\x1b\x1b"),
            (std::vector{Key(platform::pc_key::kEscape), Key(platform::pc_key::kEscape)}));
  EXPECT_EQ(Decode("\x1bO"), std::vector{Character('O', host::kAlt)});
  EXPECT_TRUE(Decode("\x1b[").empty());
  EXPECT_TRUE(Decode("\x1b[<35;1").empty());
}

TEST(KeyDecoderTest, X10MouseReportsReleaseTheButtonPressedLast) {
  // Button code, column and line, each plus 32.
  const std::vector<TerminalKey> keys =
      Decode("\x1b[M\x22\x2b\x26\x1b[M\x23\x2b\x26\x1b[M\x60\x21\x21\x1b[M\x43\x30\x30");
  const std::vector expected = {
      Mouse(MouseReport::Kind::Press, 1, 11, 6), Mouse(MouseReport::Kind::Release, 1, 11, 6),
      Mouse(MouseReport::Kind::Motion, -1, 1, 1), Mouse(MouseReport::Kind::Motion, -1, 16, 16)};
  EXPECT_EQ(keys, expected);
}

}  // namespace
