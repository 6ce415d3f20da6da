#include "host/desktop/layout.h"

#include <gtest/gtest.h>

namespace {

using host::Aspect;
using host::FrameSize;
using host::Placement;

constexpr FrameSize kNineDots{720, 400};
constexpr FrameSize kEightDots{640, 400};

TEST(WindowLayoutTest, FourThreeStretchesTheLinesAndSquareKeepsThem) {
  EXPECT_EQ(host::ShownSize(kNineDots, Aspect::Monitor, 1).height, 540);
  EXPECT_EQ(host::ShownSize(kNineDots, Aspect::Monitor, 2).width, 1440);
  EXPECT_EQ(host::ShownSize(kNineDots, Aspect::Monitor, 2).height, 1080);
  EXPECT_EQ(host::ShownSize(kEightDots, Aspect::Monitor, 1).height, 480);
  EXPECT_EQ(host::ShownSize(kNineDots, Aspect::Square, 2).height, 800);
}

TEST(WindowLayoutTest, TheStartScaleIsTheLargestThatFits) {
  EXPECT_EQ(host::FittingScale(kNineDots, Aspect::Monitor, {1728, 972}), 1);
  EXPECT_EQ(host::FittingScale(kNineDots, Aspect::Monitor, {1440, 1080}), 2);
  EXPECT_EQ(host::FittingScale(kNineDots, Aspect::Square, {3456, 1944}), 4);
  EXPECT_EQ(host::FittingScale(kNineDots, Aspect::Square, {100, 100}), 1);
}

TEST(WindowLayoutTest, TheFrameIsCentredAtAWholeScaleOrShrunkToFit) {
  struct Case {
    FrameSize frame;
    Aspect aspect;
    FrameSize output;
    Placement placement;
  };
  const Case cases[] = {
      {kNineDots, Aspect::Square, {720, 400}, {0, 0, 720, 400}},
      {kNineDots, Aspect::Monitor, {800, 600}, {40, 30, 720, 540}},
      {kNineDots, Aspect::Monitor, {1920, 1080}, {240, 0, 1440, 1080}},
      {kNineDots, Aspect::Square, {1500, 1000}, {30, 100, 1440, 800}},
      {kNineDots, Aspect::Monitor, {360, 300}, {0, 15, 360, 270}},
      {kEightDots, Aspect::Square, {640, 100}, {240, 0, 160, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::PlaceFrame(c.frame, c.aspect, c.output), c.placement)
        << c.output.width << "x" << c.output.height;
  }
}

TEST(WindowLayoutTest, FittedTheFrameFillsTheTighterSideAtAnyScale) {
  struct Case {
    FrameSize frame;
    Aspect aspect;
    FrameSize output;
    Placement placement;
  };
  const Case cases[] = {
      {kNineDots, Aspect::Monitor, {1024, 768}, {0, 0, 1024, 768}},
      {kNineDots, Aspect::Monitor, {1600, 1000}, {133, 0, 1333, 1000}},
      {kNineDots, Aspect::Square, {1000, 1000}, {0, 222, 1000, 556}},
      {kEightDots, Aspect::Monitor, {300, 300}, {0, 37, 300, 225}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::FitFrame(c.frame, c.aspect, c.output), c.placement)
        << c.output.width << "x" << c.output.height;
  }
}

TEST(WindowLayoutTest, LinesRepeatByTheLeastWholeFactorThatReachesTheHeight) {
  EXPECT_EQ(host::LineRepeat(400, 400), 1);
  EXPECT_EQ(host::LineRepeat(400, 540), 2);
  EXPECT_EQ(host::LineRepeat(400, 1080), 3);
  EXPECT_EQ(host::LineRepeat(400, 200), 1);
}

}  // namespace
