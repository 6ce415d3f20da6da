#pragma once
// Indexed PNG files written straight with zlib: a screen has at most 16
// colours, so its image is palette indices packed 1, 2, 4 or 8 to a byte,
// and the encoder and its buffers are kept from one image to the next.

#include <cstdint>
#include <span>
#include <string>

#include "platform/video_adapter.h"

namespace host {

// The PNG of `width` x `height` palette indices, one a byte, each below the
// palette's size (1 to 256 colours). Throws std::runtime_error when the
// encoder fails or the sizes do not fit.
std::string EncodeIndexedPng(std::span<const std::uint8_t> indices, int width, int height,
                             std::span<const platform::Rgb> palette);

}  // namespace host
