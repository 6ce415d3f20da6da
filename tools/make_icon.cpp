// make-icon: cuts the program's icon out of a screenshot of its own screen.
//
//   make-icon SHOT.png LEFT TOP WIDTH HEIGHT SIZE ICON.png
//
// The rectangle of SHOT.png at LEFT,TOP of WIDTH x HEIGHT pixels becomes a
// SIZE x SIZE icon. A rectangle 1.2 times as wide as tall, cut from a screen
// of 8-dot cells, keeps the shapes a 4:3 monitor gave them.

#include <vips/vips.h>

#include <cstdlib>
#include <iostream>

namespace {

bool ParseCount(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 0 || parsed > 65536) return false;
  value = static_cast<int>(parsed);
  return true;
}

int Fail(const std::string& message) {
  std::cerr << "make-icon: " << message << ": " << vips_error_buffer() << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int left = 0, top = 0, width = 0, height = 0, size = 0;
  if (argc != 8 || !ParseCount(argv[2], left) || !ParseCount(argv[3], top) ||
      !ParseCount(argv[4], width) || !ParseCount(argv[5], height) || !ParseCount(argv[6], size) ||
      width == 0 || height == 0 || size == 0) {
    std::cerr << "usage: make-icon SHOT.png LEFT TOP WIDTH HEIGHT SIZE ICON.png\n";
    return 2;
  }
  if (VIPS_INIT(argv[0]) != 0) return Fail("cannot start libvips");
  VipsImage* shot = vips_image_new_from_file(argv[1], nullptr);
  if (shot == nullptr) return Fail(std::string("cannot read ") + argv[1]);
  VipsImage* cut = nullptr;
  VipsImage* icon = nullptr;
  int result = 0;
  if (vips_extract_area(shot, &cut, left, top, width, height, nullptr) != 0) {
    result = Fail("the rectangle lies outside the shot");
  } else if (vips_resize(cut, &icon, static_cast<double>(size) / width, "vscale",
                         static_cast<double>(size) / height, nullptr) != 0 ||
             vips_pngsave(icon, argv[7], nullptr) != 0) {
    result = Fail(std::string("cannot write ") + argv[7]);
  }
  if (icon != nullptr) g_object_unref(icon);
  if (cut != nullptr) g_object_unref(cut);
  g_object_unref(shot);
  vips_shutdown();
  return result;
}
