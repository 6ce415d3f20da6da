#pragma once
// --keys=@FILE: a key script too long for a command line, read from a file,
// or from standard input for @-. @@ at the start types an @ instead.

#include <string>

namespace driver {

// The script the --keys value stands for: the value itself, or the text of
// the file it names. Throws std::runtime_error naming a file that cannot be
// read or is larger than any script needs.
std::string KeyScriptFromValue(const std::string& value);

}  // namespace driver
