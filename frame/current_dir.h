#pragma once
// The current directory, always ending in the path separator.

#include <string>

namespace frame {

inline constexpr char kPathSeparator = '/';

std::string CurrentDir();

}  // namespace frame
