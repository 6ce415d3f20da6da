#include "platform/adapter_font.h"

namespace platform {

const GlyphTable kAdapterFont = {
#include "platform/adapter_font.inc"
};

}  // namespace platform
