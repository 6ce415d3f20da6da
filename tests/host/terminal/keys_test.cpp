#include "host/terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "support/machine_fixture.h"

namespace {

using host::MouseReport;
using host::TerminalInput;
using platform::KeyStroke;
using Kind = TerminalInput::Kind;

// The frontend's decoder fed with bytes instead of a terminal; what is still
// waiting at the end is taken as it stands, as after the Esc wait.
class TerminalKeysTest : public MachineTest {
 protected:
  std::vector<TerminalInput> Decode(const std::string& bytes) {
    host::KeyDecoder decoder;
    std::vector<host::TerminalKey> keys;
    decoder.Push(bytes, keys);
    decoder.Flush(keys);
    std::vector<TerminalInput> inputs;
    inputs.reserve(keys.size());
    for (const host::TerminalKey& key : keys) inputs.push_back(host::TranslateKey(key));
    return inputs;
  }

  TerminalInput One(const std::string& bytes) {
    const auto inputs = Decode(bytes);
    EXPECT_EQ(inputs.size(), 1u) << bytes;
    return inputs.empty() ? TerminalInput{} : inputs.front();
  }
};

TEST_F(TerminalKeysTest, KeysBecomeBiosKeystrokes) {
  struct Case {
    std::string bytes;
    KeyStroke expected;
  };
  const Case cases[] = {
      {"a", {0x1E, 'a'}},
      {"Q", {0x10, 'Q'}},
      {"7", {0x08, '7'}},
      {" ", {0x39, ' '}},
      {"\r", {0x1C, 0x0D}},
      {"\x1b", {0x01, 0x1B}},
      {"\t", {0x0F, 0x09}},
      {"\x7f", {0x0E, 0x08}},
      {"\x1b[Z", {0x0F, 0x00}},
      {"Я", {0x00, 0x9F}},
      {"ё", {0x00, 0xF1}},
      {"ж", {0x00, 0xA6}},
      {"\x03", {0x2E, 0x03}},
      {"\x01", {0x1E, 0x01}},
      {"\x1a", {0x2C, 0x1A}},
      {"\x08", {0x23, 0x08}},
      {"\x13", {0x1F, 0x13}},
      {"\x1b[A", {0x48, 0}},
      {"\x1b[B", {0x50, 0}},
      {"\x1b[D", {0x4B, 0}},
      {"\x1b[C", {0x4D, 0}},
      {"\x1bOA", {0x48, 0}},
      {"\x1b[2~", {0x52, 0}},
      {"\x1b[3~", {0x53, 0}},
      {"\x1b[H", {0x47, 0}},
      {"\x1b[F", {0x4F, 0}},
      {"\x1b[1~", {0x47, 0}},
      {"\x1b[4~", {0x4F, 0}},
      {"\x1b[5~", {0x49, 0}},
      {"\x1b[6~", {0x51, 0}},
      {"\x1bOP", {0x3B, 0}},
      {"\x1b[15~", {0x3F, 0}},
      {"\x1b[21~", {0x44, 0}},
      {"\x1bx", {0x2D, 0}},
      {"\x1b[1;5A", {0x8D, 0}},
      {"\x1bOH", {0x47, 0}},
      {"\x1b[7~", {0x47, 0}},
      {"\x1b[8~", {0x4F, 0}},
      {"\x1b[[A", {0x3B, 0}},
      {"\x1b[[E", {0x3F, 0}},
      {"\x1b[11~", {0x3B, 0}},
      {"\x1b[1;2P", {0x54, 0}},
      {"\x1bOM", {0x1C, 0x0D}},
      {"\x1bOq", {0x4F, '1'}},
      {"\x1b[97;5u", {0x1E, 0x01}},
      {"\x1b[27;5;97~", {0x1E, 0x01}},
      {"\x1b[13u", {0x1C, 0x0D}},
      {"\x0a", {0x24, 0x0A}},
      // Modifiers as terminals report them give what a PC keyboard gives.
      {"\x1b[27;5;13~", {0x1C, 0x0A}},
      {"\x1b[13;5u", {0x1C, 0x0A}},
      {"\x1b[97;3u", {0x1E, 0x00}},
      {"\x1b[97;2u", {0x1E, 'A'}},
      {"\x1b"
       "1",
       {0x78, 0x00}},
      {"\x1b[1;5D", {0x73, 0x00}},
      {"\x1b[3;5~", {0x93, 0x00}},
      {"\x1b[15;2~", {0x58, 0x00}},
      {"\x1bO3P", {0x68, 0x00}},
      {"\x1b[1;3H", {0x97, 0x00}},
      {"\x1b[9;2u", {0x0F, 0x00}},
      {"\x1b[127;5u", {0x0E, 0x7F}},
      {"\x1d", {0x1B, 0x1D}},
      {std::string(1, '\0'), {0x39, 0x20}},
      {"\x1b[49;2u", {0x02, '!'}},
      {"\x1b[33;3u", {0x78, 0x00}},
      // The keypad in application mode: its own keys, digits as with Num Lock.
      {"\x1bOj", {0x37, '*'}},
      {"\x1bOk", {0x4E, '+'}},
      {"\x1bOl", {0x33, ','}},
      {"\x1bOm", {0x4A, '-'}},
      {"\x1bOn", {0x53, '.'}},
      {"\x1bOo", {0x35, '/'}},
      {"\x1bOp", {0x52, '0'}},
      {"\x1bOr", {0x50, '2'}},
      {"\x1bOs", {0x51, '3'}},
      {"\x1bOt", {0x4B, '4'}},
      {"\x1bOu", {0x4C, '5'}},
      {"\x1bOv", {0x4D, '6'}},
      {"\x1bOw", {0x47, '7'}},
      {"\x1bOx", {0x48, '8'}},
      {"\x1bOy", {0x49, '9'}},
      {"\x1bOX", {0x0D, '='}},
  };
  for (const Case& c : cases) {
    const TerminalInput input = One(c.bytes);
    EXPECT_EQ(input.kind, Kind::Key) << c.bytes;
    EXPECT_EQ(input.key, c.expected)
        << c.bytes << ": " << int{input.key.scan} << "/" << int{input.key.ascii};
  }
}

TEST_F(TerminalKeysTest, CtrlBackslashBreaksAndKeysWithoutAPcMeaningAreDropped) {
  EXPECT_EQ(One("\x1c").kind, Kind::Break);
  for (const char* bytes : {"\x1b[23~", "€", "\x1b[<64;1;1M", "\x1b[24;5~", "\x1b[8364;3u"}) {
    for (const TerminalInput& input : Decode(bytes)) {
      EXPECT_TRUE(input.kind == Kind::Ignored ||
                  (input.kind == Kind::Mouse && input.mouse.button < 0))
          << bytes;
    }
  }
}

TEST_F(TerminalKeysTest, SgrMouseReportsArePressesReleasesAndMotion) {
  const auto inputs =
      Decode("\x1b[<35;10;5M\x1b[<0;11;5M\x1b[<32;12;6M\x1b[<0;12;6m\x1b[<2;3;4M\x1b[<2;3;4m");
  ASSERT_EQ(inputs.size(), 6u);
  struct Expected {
    MouseReport::Kind kind;
    int button, column, line;
  };
  const Expected expected[] = {
      {MouseReport::Kind::Motion, -1, 10, 5}, {MouseReport::Kind::Press, 0, 11, 5},
      {MouseReport::Kind::Motion, 0, 12, 6},  {MouseReport::Kind::Release, 0, 12, 6},
      {MouseReport::Kind::Press, 1, 3, 4},    {MouseReport::Kind::Release, 1, 3, 4},
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(inputs[i].kind, Kind::Mouse) << i;
    EXPECT_EQ(inputs[i].mouse.kind, expected[i].kind) << i;
    EXPECT_EQ(inputs[i].mouse.button, expected[i].button) << i;
    EXPECT_EQ(inputs[i].mouse.column, expected[i].column) << i;
    EXPECT_EQ(inputs[i].mouse.line, expected[i].line) << i;
  }
}

TEST_F(TerminalKeysTest, PointerMovesByEightUnitsPerCellFromWhereItWasSeen) {
  host::PointerTracker pointer;
  machine.mouse.Move(-1, -1);  // the key source centres it at 319, 99
  const auto report = [](MouseReport::Kind kind, int button, int column, int line) {
    return MouseReport{kind, button, column, line};
  };
  // The first report only tells where the pointer is.
  pointer.Apply(report(MouseReport::Kind::Motion, -1, 40, 12), machine.mouse);
  EXPECT_EQ(machine.mouse.X(), 319);
  EXPECT_EQ(machine.mouse.Y(), 99);
  pointer.Apply(report(MouseReport::Kind::Motion, -1, 43, 10), machine.mouse);
  EXPECT_EQ(machine.mouse.X(), 319 + 24);
  EXPECT_EQ(machine.mouse.Y(), 99 - 16);
  pointer.Apply(report(MouseReport::Kind::Press, 0, 43, 10), machine.mouse);
  EXPECT_EQ(machine.mouse.Buttons(), 1);
  pointer.Apply(report(MouseReport::Kind::Press, 1, 42, 10), machine.mouse);
  EXPECT_EQ(machine.mouse.Buttons(), 3);
  EXPECT_EQ(machine.mouse.X(), 319 + 16);
  pointer.Apply(report(MouseReport::Kind::Release, 0, 42, 10), machine.mouse);
  pointer.Apply(report(MouseReport::Kind::Release, 1, 42, 10), machine.mouse);
  EXPECT_EQ(machine.mouse.Buttons(), 0);
}

}  // namespace
