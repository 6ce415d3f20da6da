#include "host/terminal/colour.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace {

using host::AttributeColours;
using host::CellColours;
using host::ColourMode;
using platform::Rgb;

constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kBrightBlue{85, 85, 255};
constexpr Rgb kYellow{255, 255, 85};
constexpr Rgb kBrown{170, 85, 0};
constexpr Rgb kWhite{255, 255, 255};

class TerminalColourTest : public MachineTest {};

TEST_F(TerminalColourTest, AttributesTakeTheAdaptersPaletteThroughTheDac) {
  EXPECT_EQ(AttributeColours(machine.video, 0x1E), (CellColours{kYellow, kBlue, false}));
  EXPECT_EQ(AttributeColours(machine.video, 0x06), (CellColours{kBrown, Rgb{}, false}));

  // Whatever the program loads into the palette registers is what shows.
  std::array<std::uint8_t, 17> palette = machine.video.Palette();
  palette[1] = 0x3F;
  palette[14] = 0x04;
  machine.video.SetPalette(palette);
  EXPECT_EQ(AttributeColours(machine.video, 0x1E), (CellColours{Rgb{170, 0, 0}, kWhite, false}));
}

TEST_F(TerminalColourTest, BitSevenBlinksOrBrightensTheBackground) {
  EXPECT_EQ(AttributeColours(machine.video, 0x9E), (CellColours{kYellow, kBlue, true}));
  machine.video.SetBlinkEnabled(false);
  EXPECT_EQ(AttributeColours(machine.video, 0x9E), (CellColours{kYellow, kBrightBlue, false}));
}

TEST(NearestIndexedTest, TakesTheCubeOrTheGreyRampNeverTheThemeColours) {
  struct Case {
    Rgb colour;
    int expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {kBlue, 19},   {{85, 85, 85}, 240},
      {{170, 170, 170}, 248}, {{255, 85, 85}, 203},   {kBrown, 130}, {kYellow, 227},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::NearestIndexed(c.colour), c.expected)
        << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b};
  }
}

TEST(ColourModeTest, TheEnvironmentNamesTheColours) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourMode expected;
  };
  const Case cases[] = {
      {"truecolor", "xterm-256color", ColourMode::TrueColour},
      {"24bit", "linux", ColourMode::TrueColour},
      {"", "xterm", ColourMode::Indexed256},
      {"yes", nullptr, ColourMode::Indexed256},
      {nullptr, "xterm-256color", ColourMode::Indexed256},
      {nullptr, "linux", ColourMode::Palette16},
      {nullptr, "vt100", ColourMode::Mono},
      {nullptr, "vt220", ColourMode::Mono},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::ColourModeFor(c.colorterm, c.term), c.expected)
        << (c.colorterm ? c.colorterm : "(none)") << " " << (c.term ? c.term : "(none)");
  }
}

TEST(ColourParametersTest, SpellsTheColourForTheMode) {
  std::string out;
  host::AppendColourParameters(out, true, kBrown, ColourMode::TrueColour);
  out += '|';
  host::AppendColourParameters(out, false, kBlue, ColourMode::Indexed256);
  EXPECT_EQ(out, "38;2;170;85;0|48;5;19");
}

}  // namespace
