// Linked into the programs that use put-convert's code from another folder
// than put-convert's: they find its modules in the build folder.

#include "convert/module_loading.h"

namespace {

const bool kModuleFolderSet = (put_convert::SetModuleFolder(PT_MODULE_BUILD_DIR), true);

}  // namespace
