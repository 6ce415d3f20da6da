// Draws the bundled sample picture: a sailing boat under the sun, on waves,
// 192 x 160 pixels (24 x 10 cells, 240 of the 255 glyphs).
//
//   make-sample-picture samples/TEST_FT.PUT

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 160;
// A picture advances one cell per 8 pixels, so on a 4:3 monitor each of its
// pixels takes 1/640 of the width and 1/400 of the height: 1.2 times taller than wide.
constexpr double kPixelAspect = (3.0 / 400.0) / (4.0 / 640.0);

class Bitmap {
 public:
  void Set(int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[y * kWidth + x] = true;
  }
  void Clear(int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[y * kWidth + x] = false;
  }
  bool Get(int x, int y) const { return pixels_[y * kWidth + x]; }

  void Line(double x0, double y0, double x1, double y1) {
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
          static_cast<int>(std::lround(y0 + (y1 - y0) * t)));
    }
  }
  // Filled when inside(x, y) holds.
  template <typename Inside>
  void Fill(Inside inside) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (inside(x + 0.5, y + 0.5)) Set(x, y);
      }
    }
  }

 private:
  std::vector<bool> pixels_ = std::vector<bool>(kWidth * kHeight);
};

bool InTriangle(double px, double py, double ax, double ay, double bx, double by, double cx,
                double cy) {
  auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
    return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
  };
  const double d1 = side(ax, ay, bx, by, px, py);
  const double d2 = side(bx, by, cx, cy, px, py);
  const double d3 = side(cx, cy, ax, ay, px, py);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

Bitmap Draw() {
  Bitmap b;
  // Border.
  for (int x = 0; x < kWidth; ++x) {
    b.Set(x, 0);
    b.Set(x, kHeight - 1);
  }
  for (int y = 0; y < kHeight; ++y) {
    b.Set(0, y);
    b.Set(kWidth - 1, y);
  }
  // Sun with rays, round on screen.
  const double sunX = 150, sunY = 34, sunR = 14;
  b.Fill([&](double x, double y) {
    const double dy = (y - sunY) * kPixelAspect;
    return (x - sunX) * (x - sunX) + dy * dy <= sunR * sunR;
  });
  for (int ray = 0; ray < 12; ++ray) {
    const double a = ray * 3.14159265 / 6;
    b.Line(sunX + std::cos(a) * (sunR + 4), sunY + std::sin(a) * (sunR + 4) / kPixelAspect,
           sunX + std::cos(a) * (sunR + 11), sunY + std::sin(a) * (sunR + 11) / kPixelAspect);
  }
  // Sails, mast and hull.
  b.Fill([](double x, double y) { return InTriangle(x, y, 84, 22, 84, 104, 36, 104); });
  b.Fill([](double x, double y) { return InTriangle(x, y, 90, 30, 90, 104, 124, 104); });
  b.Line(87, 14, 87, 110);
  b.Line(88, 14, 88, 110);
  b.Fill([](double x, double y) {
    return y >= 110 && y <= 124 && x >= 30 + (y - 110) * 0.9 && x <= 142 - (y - 110) * 1.4;
  });
  b.Fill([](double x, double y) { return InTriangle(x, y, 88, 12, 88, 20, 100, 16); });  // pennant
  // Waves across the water.
  for (int row = 0; row < 3; ++row) {
    const double base = 130 + row * 10;
    for (int x = 2; x < kWidth - 2; ++x) {
      const double y = base + 3 * std::sin((x + row * 11) * 0.21);
      b.Set(x, static_cast<int>(std::lround(y)));
      b.Set(x, static_cast<int>(std::lround(y)) + 1);
    }
  }
  // Two birds.
  for (const double bx : {40.0, 58.0}) {
    const double by = bx == 40.0 ? 30 : 22;
    b.Line(bx - 7, by - 3, bx, by);
    b.Line(bx, by, bx + 7, by - 3);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-sample-picture OUT.PUT\n";
    return 1;
  }
  const Bitmap bitmap = Draw();
  std::vector<std::uint8_t> bytes = {kWidth & 0xFF, kWidth >> 8, kHeight & 0xFF, kHeight >> 8};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; x += 8) {
      std::uint8_t byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (bitmap.Get(x + bit, y)) byte = static_cast<std::uint8_t>(byte | (0x80 >> bit));
      }
      bytes.push_back(byte);
    }
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "make-sample-picture: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
