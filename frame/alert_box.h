#pragma once
// The alert: a one-line message in a red box with a falling run of beeps.

#include <string_view>

namespace frame {

void Alert(std::string_view text);

}  // namespace frame
