#pragma once
// File names as they are printed on stderr: a name is the user's bytes, and
// a control character in one (an escape sequence, a carriage return) would
// steer the terminal that shows the message. Those, C1 controls and bytes
// that are not UTF-8 are shown as escapes: \e, \t, \n, \r, \xNN.

#include <string>
#include <string_view>

namespace files {

std::string PrintableName(std::string_view name);

}  // namespace files
