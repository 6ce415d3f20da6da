#pragma once
// The window's screenshots: the frame as the window shows it at scale 1, in
// a numbered PNG file of the current folder.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/render/renderer.h"

namespace host {

// The frame with the shape it is shown in: as it is with square pixels, its
// lines stretched to the 4:3 height otherwise (each line repeated, then
// smoothed, as the window draws it). Pixels as the renderer's.
std::vector<std::uint32_t> FrameAsShown(std::span<const std::uint32_t> pixels, FrameSize frame,
                                        Aspect aspect);

// The first free name picture-test-NNN.png in the folder, made there as an
// empty file so that no other screenshot takes it. Throws
// std::runtime_error when none can be made.
std::filesystem::path ReserveScreenshotName(const std::filesystem::path& folder);

}  // namespace host
