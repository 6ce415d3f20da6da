// The page's module has no PNG encoder (the native build's comes from
// libpng, which the browser build lacks), and a capture written inside the
// page could not be opened by anyone: a key script's {shot:...} fails there
// and says why, as any capture that cannot be written does.

#include "host/render/png.h"

#include <stdexcept>

#include "host/render/screen_png.h"

namespace host {

std::string EncodePng(std::span<const std::uint32_t> /*pixels*/, int /*width*/, int /*height*/) {
  throw std::runtime_error("PNG screenshots are not made in the web page");
}

std::string EncodeScreenPng(const platform::VideoAdapter& /*video*/, std::uint64_t /*microseconds*/,
                            int /*dots*/) {
  throw std::runtime_error("PNG screenshots are not made in the web page");
}

}  // namespace host
