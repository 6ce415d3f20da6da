#include "window/line_editor.h"

#include <string>
#include <vector>

#include "input/key_source.h"
#include "window_fixture.h"

namespace {

using platform::KeyStroke;
using window::MakeWindow;

constexpr KeyStroke kEnter{0x1C, 13};
constexpr KeyStroke kEsc{0x01, 27};
constexpr KeyStroke kLeft{0x4B, 0};
constexpr KeyStroke kRight{0x4D, 0};
constexpr KeyStroke kIns{0x52, 0};
constexpr KeyStroke kDel{0x53, 0};
constexpr KeyStroke kUp{0x48, 0};
constexpr KeyStroke kF3{0x3D, 0};
constexpr KeyStroke kBackspace{0x0E, 8};
constexpr KeyStroke kCtrlF{0x21, 6};

KeyStroke Char(char c) {
  return {0, static_cast<std::uint8_t>(c)};
}

// Types one key each time the editor finds none waiting, as a user would.
// With the keys spent a poll stays empty, so nothing is left over for the
// next edit; an editor still waiting long after gets Esc.
class Typist : public platform::Frontend {
 public:
  void InputRequested(platform::Machine& machine, platform::InputRequest request) override {
    if (!keys.empty()) {
      machine.keyboard.Push(keys.front());
      keys.erase(keys.begin());
      idle = 0;
    } else if (++idle > 1000) {
      Frontend::InputRequested(machine, request);
      idle = 0;
    }
  }
  std::vector<KeyStroke> keys;
  int idle = 0;
};

class LineEditorTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    input::InitDef();
    machine.SetFrontend(&typist);
    w = MakeWindow(10, 5, 40, 9, 1, 7);
    w->ShowWindow();
  }
  void TearDown() override { machine.SetFrontend(nullptr); }
  // Types the keys, edits text at (2, 2) in a field of maxLen, and returns the final text.
  std::string Edit(const std::string& text, const std::vector<KeyStroke>& keys,
                   std::uint8_t maxLen = 10) {
    typist.keys = keys;
    platform::Text79 field(text);
    w->EditLine(2, 2, key, maxLen, field);
    return std::string(field.View());
  }
  Typist typist;
  window::WindowPtr w;
  std::uint8_t key = 0;
};

TEST_F(LineEditorTest, InsertAndOverwriteInAFullField) {
  EXPECT_EQ(Edit("01/02/1993", {Char('5'), kEnter}), "501/02/199");
  EXPECT_EQ(key, 13);
  w->EditInsert = false;
  EXPECT_EQ(Edit("01/02/1993", {Char('5'), kEnter}), "51/02/1993");
  // At the last position of a full field further characters replace the last one.
  w->EditInsert = true;
  EXPECT_EQ(Edit("abc", {Char('1'), Char('2'), Char('3'), Char('4')}, 3), "124");
  EXPECT_EQ(Edit("", {Char('1'), Char('2'), Char('3'), Char('4'), kEnter}, 3), "124");
}

TEST_F(LineEditorTest, WaysOut) {
  struct Case {
    std::vector<KeyStroke> keys;
    std::uint8_t key;
    std::string text;
  };
  const Case cases[] = {
      {{kLeft}, 75, "abc"},      {{kUp}, 72, "abc"},
      {{kF3}, 61, "abc"},        {{Char('x'), kEsc}, 27, "xbc"},  // Esc keeps the changes
      {{{0x1C, 10}}, 10, "abc"}, {{kRight, kLeft, kLeft}, 75, "abc"},
  };
  for (const Case& c : cases) {
    w->EditInsert = false;
    EXPECT_EQ(Edit("abc", c.keys), c.text);
    EXPECT_EQ(key, c.key);
  }
}

TEST_F(LineEditorTest, DeletingAndMoving) {
  EXPECT_EQ(Edit("abc", {kBackspace, kEnter}), "");  // Backspace at position 1 empties the text
  EXPECT_EQ(Edit("abc", {kRight, kBackspace, kEnter}), "bc");
  EXPECT_EQ(Edit("abc", {kDel, kEnter}), "bc");
  EXPECT_EQ(Edit("abc", {kCtrlF, Char('x'), kEnter}), "abxc");  // Ctrl-F: on the last character
  EXPECT_EQ(Edit("", {kCtrlF, Char('x'), kEnter}), "x");
  EXPECT_EQ(Edit("abc", {kRight, kRight, kRight, Char('x'), kEnter}), "abcx");
  EXPECT_EQ(Edit("ab  ", {kEnter}), "ab");  // trailing spaces go
  EXPECT_EQ(Edit("  ab", {kEnter}), "  ab");
  EXPECT_EQ(Edit("abcdefghijkl", {kEnter}), "abcdefghij");  // cut to the field first
  EXPECT_EQ(Edit("ab", {kIns, Char('x'), kEnter}), "xb");   // Ins toggles...
  EXPECT_FALSE(w->EditInsert);                              // ...and the mode carries over
}

TEST_F(LineEditorTest, TypedAheadPairIsTakenAsAnExtendedKey) {
  machine.keyboard.Push(Char('1'));
  machine.keyboard.Push(Char('2'));
  EXPECT_EQ(Edit("abc", {}), "abc");
  EXPECT_EQ(key, '2');
  // A second key of M acts as Right: the first key is lost.
  machine.keyboard.Push(Char('1'));
  machine.keyboard.Push(Char('M'));
  EXPECT_EQ(Edit("abc", {Char('z'), kEnter}), "azbc");
}

TEST_F(LineEditorTest, Filters) {
  struct Case {
    std::uint8_t filter;
    char typed;
    std::string text;
  };
  const Case cases[] = {
      {1, 'a', ""},     {1, '7', "7"}, {2, 'E', "E"},    {3, '.', ""},     {0, '\t', "\t"},
      {4, 'q', "\x89"}, {4, ']', ""},  {5, 'q', "\xA9"}, {5, 'Q', "\x89"}, {5, '?', "/"},
      {5, '~', ""},     {6, '5', "5"}, {6, ',', "\x81"}, {9, 'a', ""},
  };
  for (const Case& c : cases) {
    w->EditFilter = c.filter;
    EXPECT_EQ(Edit("", {Char(c.typed), kEnter}), c.text) << int{c.filter} << " " << c.typed;
  }
}

TEST_F(LineEditorTest, RejectedKeysStillClearTheFreshState) {
  w->EditFilter = 1;
  w->EditFresh = true;
  EXPECT_EQ(Edit("12", {Char('a'), Char('3'), kEnter}), "312");
  EXPECT_FALSE(w->EditFresh);
  w->EditFresh = true;
  EXPECT_EQ(Edit("12", {Char('3'), kEnter}), "3");  // the first accepted key replaces the text
}

TEST_F(LineEditorTest, MaskShowsWhileEditingAndFieldEndsBlank) {
  w->EditMask = '*';
  // The screen is looked at once both keys are in: the editor then waits for a third.
  class Peek : public platform::Frontend {
   public:
    void InputRequested(platform::Machine& m, platform::InputRequest request) override {
      if (++requests == 4 && !seen) seen = m.video.Screen();
      if (requests == 1) m.keyboard.Push(Char('a'));
      if (requests == 2) m.keyboard.Push(Char('b'));
      if (requests >= 4) Frontend::InputRequested(m, request);
    }
    int requests = 0;
    std::optional<std::array<std::uint8_t, 4000>> seen;
  } peek;
  machine.SetFrontend(&peek);
  platform::Text79 field("cd");
  w->EditLine(2, 2, key, 6, field);
  machine.SetFrontend(&typist);
  EXPECT_EQ(field.View(), "abcd");
  const auto& s = *peek.seen;
  const int row = (5 + 2 - 1 - 1) * 160;
  EXPECT_EQ(std::string(1, static_cast<char>(s[row + 10 * 2])), "*");
  EXPECT_EQ(static_cast<char>(s[row + 13 * 2]), '*');
  EXPECT_EQ(static_cast<char>(s[row + 14 * 2]), ' ');
  EXPECT_EQ(Screen(11, 6), Cell('*', 0x17));  // the mask stays after the edit

  w->EditMask = ' ';
  EXPECT_EQ(Edit("xy", {kEnter}), "xy");
  EXPECT_EQ(Screen(11, 6), Cell(' ', 0x17));  // the default mask leaves blanks
}

TEST_F(LineEditorTest, FreshAndEditColours) {
  w->SetEditColors(7, 0);
  w->FreshBackColor = 2;
  w->FreshTextColor = 14;
  w->EditFresh = true;
  class Colours : public platform::Frontend {
   public:
    void InputRequested(platform::Machine& m, platform::InputRequest request) override {
      attrs.push_back(static_cast<std::uint8_t>(m.ReadTextCell(10, 5) >> 8));
      Frontend::InputRequested(m, request);
    }
    std::vector<std::uint8_t> attrs;
  } colours;
  machine.SetFrontend(&colours);
  machine.keyboard.Push(kRight);
  platform::Text79 field("ab");
  w->EditLine(2, 2, key, 5, field);
  machine.SetFrontend(&typist);
  ASSERT_GE(colours.attrs.size(), 1u);
  EXPECT_EQ(colours.attrs.front(), 0x70);  // after Right the field has turned to the edit colours
  EXPECT_EQ(w->Attr, 0x70);
  EXPECT_EQ(field.View(), "ab");
}

}  // namespace
