#pragma once
// The host's word after a run on the commonest first mistakes, which the
// emulated program can only answer with its alert or its Russian report: a
// picture that is not there (or not a picture at all) and a demonstration
// file that cannot be used. One line, in English, for stderr; none when the
// run shows no such mistake.

#include <optional>
#include <string>
#include <vector>

namespace driver {

// arguments: the program's arguments 1 and 2; exitCode: what the run ended
// with. Files are looked up in the current folder, as the program looks them
// up; the bundled pictures are looked for only when a line names them.
std::optional<std::string> AdviceAfterRun(const std::vector<std::string>& arguments, int exitCode);

}  // namespace driver
