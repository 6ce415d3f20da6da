#pragma once
// TextPicture: a picture shown in text mode through a second font block.

#include "picture/builtin_font.h"
#include "picture/font_control.h"
#include "picture/picture_font.h"

namespace picture {

// The unit's start-up step: no picture, INT 10h vector recorded.
void InitTextPicture();

}  // namespace picture
