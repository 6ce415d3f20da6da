#pragma once
// Where the rendered frame goes in the window: whole scales, the shape of
// the pixels, and a frame centred in what is left.

#include "host/options.h"
#include "host/render/renderer.h"

namespace host {

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The frame's size at a whole scale: square pixels, or its 400 lines
// stretched so the picture has the 4:3 shape of the monitor it was made for.
FrameSize ShownSize(FrameSize frame, Aspect aspect, int scale);

// The largest whole scale at which the frame fits in bounds; at least 1.
int FittingScale(FrameSize frame, Aspect aspect, FrameSize bounds);

// The frame in an output of this size: at the largest whole scale that fits,
// centred; when not even scale 1 fits, shrunk to fit, keeping its shape.
Placement PlaceFrame(FrameSize frame, Aspect aspect, FrameSize output);

// The frame filling an output of this size, at any scale, keeping its shape;
// centred.
Placement FitFrame(FrameSize frame, Aspect aspect, FrameSize output);

// How many times each frame line is repeated before the lines are smoothed
// to the height shown: the least whole number that reaches that height, so
// a stretch by a fraction blurs one line at most instead of doubling some
// lines and not others.
int LineRepeat(int frameHeight, int shownHeight);

}  // namespace host
