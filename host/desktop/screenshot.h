#pragma once
// The window's screenshots: the frame as the window shows it at scale 1, in
// a numbered PNG file of the current folder, or where the user keeps
// pictures when the current folder takes none.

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

// Where screenshots may go, in order: the current folder; the user's
// pictures folder (XDG_PICTURES_DIR in user-dirs.dirs), when there is one;
// the home folder. A menu may start the program where it cannot write.
std::vector<std::filesystem::path> ScreenshotFolders(const std::filesystem::path& current);

// The first free name in the first of the folders that takes one. Throws
// std::runtime_error, naming the first folder's failure, when none does.
std::filesystem::path ReserveScreenshotName(const std::vector<std::filesystem::path>& folders);

}  // namespace host
