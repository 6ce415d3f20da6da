#include "host/script/key_script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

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

TEST(KeyScriptTest, ModifiersGoBeforeNamesAndCharacters) {
  const std::pair<const char*, platform::KeyStroke> cases[] = {
      {"{Shift-F1}", {0x54, 0}},     {"{Ctrl-Up}", {0x8D, 0}},        {"{Alt-X}", {0x2D, 0}},
      {"{alt-x}", {0x2D, 0}},        {"{Alt-1}", {0x78, 0}},          {"{Shift-Tab}", {0x0F, 0}},
      {"{Ctrl-Shift-a}", {0x1E, 1}}, {"{Shift-Ctrl-Del}", {0x93, 0}}, {"{Ctrl-[}", {0x1A, 0x1B}},
      {"{Shift-a}", {0x1E, 'A'}},    {"{Alt-F10}", {0x71, 0}},
  };
  for (const auto& [script, key] : cases) {
    SCOPED_TRACE(script);
    const auto steps = ParseKeyScript(script);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].key, key);
  }
  // A combination the PC's keyboard makes nothing of, and modifiers alone.
  for (const char* script : {"{Ctrl-1}", "{Ctrl-}", "{Shift-Ctrl-}", "{Alt-Я}", "{Ctrl-ab}"}) {
    EXPECT_THROW(ParseKeyScript(script), host::KeyScriptError) << script;
  }
}

TEST(KeyScriptTest, NamesInAnyCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"{enter}", "{Enter}"},   {"{ESC}", "{Esc}"},
      {"{pgdn}", "{PgDn}"},     {"{f10}", "{F10}"},
      {"{ctrl-c}", "{Ctrl-C}"}, {"{CTRL-enter}", "{Ctrl-Enter}"},
      {"{LDown}", "{ldown}"},   {"{RUP}", "{rup}"},
      {"{Wait:5}", "{wait:5}"}, {"{DUMP:A.bin}", "{dump:A.bin}"},
  };
  for (const auto& [written, canonical] : cases) {
    SCOPED_TRACE(written);
    const auto steps = ParseKeyScript(written);
    const auto expected = ParseKeyScript(canonical);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, expected[0].kind);
    EXPECT_EQ(steps[0].key, expected[0].key);
    EXPECT_EQ(steps[0].button, expected[0].button);
    EXPECT_EQ(steps[0].down, expected[0].down);
    EXPECT_EQ(steps[0].milliseconds, expected[0].milliseconds);
    EXPECT_EQ(steps[0].path, expected[0].path);
  }
}

// The list that help and errors show is the list the parser takes.
TEST(KeyScriptTest, EveryListedKeyNameIsTaken) {
  std::istringstream names(host::KeyNames());
  std::string name;
  int count = 0;
  while (names >> name) {
    if (name == "Ctrl-A..Ctrl-Z") {
      for (char letter = 'A'; letter <= 'Z'; ++letter) {
        EXPECT_NO_THROW(ParseKeyScript(std::string("{Ctrl-") + letter + "}"));
      }
      continue;
    }
    EXPECT_NO_THROW(ParseKeyScript("{" + name + "}")) << name;
    ++count;
  }
  EXPECT_EQ(count, 25);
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
    ADD_FAILURE();
  } catch (const host::KeyScriptError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("{Foo}"), std::string::npos);
    // The refusal teaches the valid names.
    EXPECT_NE(message.find(host::KeyNames()), std::string::npos) << message;
    EXPECT_NE(message.find("wait:MS"), std::string::npos) << message;
  }
}

// A } forgotten before the next token would otherwise name a file after
// the rest of the script; a script's control characters, quoted raw, would
// steer the terminal that shows the error.
TEST(KeyScriptTest, ErrorsQuoteTheScriptPlainly) {
  const std::pair<const char*, const char*> cases[] = {
      {"{shot:a.png{Enter}",
       "unclosed key script token {shot:a.png (a } is missing before the next {)"},
      {"{wait:\x1b[31m}", "bad number in key script token {wait:\\e[31m}"},
      {"x{\x1b]0;x\x07", "unclosed key script token {\\e]0;x\\x07"},
      {"{\x9b"
       "31m}",
       "unknown key script token {\\x9B31m}"},
  };
  for (const auto& [script, line] : cases) {
    try {
      ParseKeyScript(script);
      ADD_FAILURE() << script;
    } catch (const host::KeyScriptError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(line).size()), line);
    }
  }
}

}  // namespace
