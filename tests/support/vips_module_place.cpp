// Linked into the programs that decode images from another folder than
// put-convert's: they find its JPEG and GIF module in the build folder.

#include "convert/vips_module_loading.h"

namespace {

const bool kModuleFolderSet = (put_convert::SetVipsModuleFolder(PT_VIPS_MODULE_DIR), true);

}  // namespace
