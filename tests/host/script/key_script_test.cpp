#include "host/script/key_script.h"

#include <gtest/gtest.h>

namespace {

using host::ParseKeyScript;
using host::ScriptStep;
using Kind = ScriptStep::Kind;

TEST(KeyScriptTest, KeysNamedKeysAndBraces) {
  const auto steps = ParseKeyScript("a{Enter}{{}}{Left}{Ctrl-C}{Ctrl-Enter}{F10}");
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].key, (platform::KeyStroke{0x1E, 'a'}));
  EXPECT_EQ(steps[1].key, (platform::KeyStroke{0x1C, 0x0D}));
  EXPECT_EQ(steps[2].key.ascii, '{');
  EXPECT_EQ(steps[3].key.ascii, '}');
  EXPECT_EQ(steps[4].key, (platform::KeyStroke{0x4B, 0}));
  EXPECT_EQ(steps[5].key, (platform::KeyStroke{0x2E, 3}));
  EXPECT_EQ(steps[6].key, (platform::KeyStroke{0x1C, 10}));
  EXPECT_EQ(steps[7].key, (platform::KeyStroke{0x44, 0}));
}

TEST(KeyScriptTest, CyrillicTypesCp866) {
  const auto steps = ParseKeyScript("Жр");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].key.ascii, 0x86);
  EXPECT_EQ(steps[1].key.ascii, 0xE0);
}

TEST(KeyScriptTest, Actions) {
  const auto steps = ParseKeyScript(
      "{wait:250}{at:1000}{dump:a b.bin}{text:t.txt}{type:ab}{move:-5,7}{ldown}{rup}");
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].kind, Kind::Wait);
  EXPECT_EQ(steps[0].milliseconds, 250u);
  EXPECT_EQ(steps[1].kind, Kind::At);
  EXPECT_EQ(steps[1].milliseconds, 1000u);
  EXPECT_EQ(steps[2].kind, Kind::Dump);
  EXPECT_EQ(steps[2].path, "a b.bin");
  EXPECT_EQ(steps[3].kind, Kind::Text);
  EXPECT_EQ(steps[4].kind, Kind::Type);
  EXPECT_EQ(steps[4].keys.size(), 2u);
  EXPECT_EQ(steps[5].kind, Kind::Move);
  EXPECT_EQ(steps[5].dx, -5);
  EXPECT_EQ(steps[5].dy, 7);
  EXPECT_EQ(steps[6].kind, Kind::Button);
  EXPECT_TRUE(steps[6].down);
  EXPECT_EQ(steps[6].button, 0);
  EXPECT_FALSE(steps[7].down);
  EXPECT_EQ(steps[7].button, 1);
}

TEST(KeyScriptTest, BadTokensAreNamed) {
  for (const char* script :
       {"{Foo}", "{wait:x}", "{wait:}", "{dump:}", "{Enter", "a}b", "{move:1}", "{Ctrl-1}"}) {
    try {
      ParseKeyScript(script);
      ADD_FAILURE() << script;
    } catch (const host::KeyScriptError& error) {
      EXPECT_FALSE(std::string(error.what()).empty());
    }
  }
  try {
    ParseKeyScript("ab{Foo}");
  } catch (const host::KeyScriptError& error) {
    EXPECT_NE(std::string(error.what()).find("{Foo}"), std::string::npos);
  }
}

}  // namespace
