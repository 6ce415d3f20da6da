#include "host/desktop/layout.h"

#include <algorithm>

namespace host {

FrameSize ShownSize(FrameSize frame, Aspect aspect, int scale) {
  const int width = frame.width * scale;
  if (aspect == Aspect::Square) return {width, frame.height * scale};
  return {width, width * 3 / 4};
}

int FittingScale(FrameSize frame, Aspect aspect, FrameSize bounds) {
  int scale = 1;
  for (;;) {
    const FrameSize next = ShownSize(frame, aspect, scale + 1);
    if (next.width > bounds.width || next.height > bounds.height) return scale;
    ++scale;
  }
}

Placement PlaceFrame(FrameSize frame, Aspect aspect, FrameSize output) {
  FrameSize size = ShownSize(frame, aspect, FittingScale(frame, aspect, output));
  if (size.width > output.width || size.height > output.height) {
    // Shrunk by the tighter of the two ratios; the products stay far below int range.
    if (size.width * output.height > size.height * output.width) {
      size = {output.width, std::max(1, size.height * output.width / size.width)};
    } else {
      size = {std::max(1, size.width * output.height / size.height), output.height};
    }
  }
  return {(output.width - size.width) / 2, (output.height - size.height) / 2, size.width,
          size.height};
}

Placement FitFrame(FrameSize frame, Aspect aspect, FrameSize output) {
  const FrameSize shape = ShownSize(frame, aspect, 1);
  FrameSize size;
  // The tighter side fills; the products stay far below int range.
  if (shape.width * output.height > shape.height * output.width) {
    size = {output.width,
            std::max(1, (shape.height * output.width + shape.width / 2) / shape.width)};
  } else {
    size = {std::max(1, (shape.width * output.height + shape.height / 2) / shape.height),
            output.height};
  }
  return {(output.width - size.width) / 2, (output.height - size.height) / 2, size.width,
          size.height};
}

int LineRepeat(int frameHeight, int shownHeight) {
  return std::max(1, (shownHeight + frameHeight - 1) / frameHeight);
}

}  // namespace host
