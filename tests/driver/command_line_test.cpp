#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

driver::ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "picture-test");
  testing::internal::CaptureStderr();
  driver::ParseResult result = driver::ParseOptions(static_cast<int>(args.size()), args.data());
  testing::internal::GetCapturedStderr();
  return result;
}

TEST(WindowOptionsTest, AspectAndScaleShapeTheWindow) {
  const auto defaults = Parse({"pic.put"});
  ASSERT_TRUE(defaults.options);
  EXPECT_EQ(defaults.options->aspect, host::Aspect::Monitor);
  EXPECT_FALSE(defaults.options->scale);

  const auto chosen = Parse({"--aspect=square", "--scale=3", "pic.put"});
  ASSERT_TRUE(chosen.options);
  EXPECT_EQ(chosen.options->aspect, host::Aspect::Square);
  EXPECT_EQ(chosen.options->scale, 3);
  EXPECT_EQ(chosen.options->arguments, std::vector<std::string>{"pic.put"});
  EXPECT_FALSE(chosen.options->scaleToFit);

  const auto fit = Parse({"--scale=fit", "--fullscreen"});
  ASSERT_TRUE(fit.options);
  EXPECT_TRUE(fit.options->scaleToFit);
  EXPECT_FALSE(fit.options->scale);
  EXPECT_TRUE(fit.options->fullScreen);
}

TEST(WindowOptionsTest, MuteStartsTheWindowSilent) {
  EXPECT_FALSE(Parse({}).options->mute);
  EXPECT_TRUE(Parse({"--mute"}).options->mute);
}

TEST(WindowOptionsTest, RendererIsChosenOrLeftToTheMachine) {
  EXPECT_EQ(Parse({}).options->renderer, host::RendererChoice::Auto);
  EXPECT_EQ(Parse({"--renderer=software"}).options->renderer, host::RendererChoice::Software);
  EXPECT_EQ(Parse({"--renderer=gpu"}).options->renderer, host::RendererChoice::Gpu);
}

TEST(WindowOptionsTest, ShapesAndScalesOutsideTheChoiceAreRefused) {
  for (const char* bad : {"--aspect=16:9", "--scale=0", "--scale=17", "--scale=two", "--scale=2x",
                          "--scale=fitt", "--renderer=vulkan"}) {
    const auto result = Parse({bad});
    EXPECT_FALSE(result.options) << bad;
    EXPECT_EQ(result.exitCode, 2) << bad;
  }
}

TEST(OptionsTest, OptionsStandAnywhereAndDoubleDashEndsThem) {
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> arguments;
    std::optional<std::string> keys;
  };
  const Case cases[] = {
      {{"pic.put", "--keys=a"}, {"pic.put"}, "a"},
      {{"Set", "--keys", "a", "k.dem"}, {"Set", "k.dem"}, "a"},
      {{"--", "--keys=a"}, {"--keys=a"}, std::nullopt},
      {{"pic.put", "--", "-x"}, {"pic.put", "-x"}, std::nullopt},
      {{"--", "--"}, {"--"}, std::nullopt},
      {{"-"}, {"-"}, std::nullopt},
      {{"--", "--version"}, {"--version"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto result = Parse(c.args);
    ASSERT_TRUE(result.options) << c.args[0];
    EXPECT_EQ(result.options->arguments, c.arguments) << c.args[0];
    EXPECT_EQ(result.options->keys, c.keys) << c.args[0];
  }
}

TEST(OptionsTest, VersionIsAnsweredWhereverItStandsBeforeADoubleDash) {
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--version"},
                                               {"pic.put", "--version"},
                                               {"--display=none", "--version", "--keys=a"}}) {
    testing::internal::CaptureStdout();
    const auto result = Parse(args);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.starts_with("picture-test ") && out.ends_with("\n")) << out;
    EXPECT_FALSE(result.options);
    EXPECT_EQ(result.exitCode, 0);
  }
}

}  // namespace
