#include "host/desktop/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

using host::GraphicsClues;

TEST(RendererChoiceTest, SoftwareWhereOpenGlWouldRunOnTheCpu) {
  struct Case {
    const char* name;
    GraphicsClues clues;
    bool software;
  };
  const Case cases[] = {
      {"a GPU the display reaches", {}, false},
      {"no GPU device", {nullptr, nullptr, false, true}, true},
      {"a display without direct rendering", {nullptr, nullptr, true, false}, true},
      {"Mesa told to draw in software", {"1", nullptr, true, true}, true},
      {"Mesa told not to", {"0", nullptr, true, true}, false},
      {"llvmpipe by name", {nullptr, "llvmpipe", true, true}, true},
      {"a hardware Gallium driver", {nullptr, "radeonsi", true, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(host::CluesSaySoftware(c.clues), c.software) << c.name;
}

TEST(RendererChoiceTest, RecognisesTheCpuRasterisersByTheirNames) {
  for (const char* name :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast", "Software Rasterizer"}) {
    EXPECT_TRUE(host::SoftwareRasteriserName(name)) << name;
  }
  for (const char* name : {"AMD Radeon RX 6600 (radeonsi, navi23)", "Mesa Intel(R) UHD Graphics",
                           "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""}) {
    EXPECT_FALSE(host::SoftwareRasteriserName(name)) << name;
  }
}

}  // namespace
