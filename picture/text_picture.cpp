#include "picture/text_picture.h"

namespace picture {

void InitTextPicture() {
  InitPictureFont();
  InitFontControl();
}

}  // namespace picture
