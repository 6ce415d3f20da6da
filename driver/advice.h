#pragma once
// The host's word after a run on the commonest first mistakes, which the
// emulated program can only answer with its alert or its Russian report: a
// picture that is not there (or not a picture at all) and a demonstration
// file that cannot be used. One line each, in English, for stderr.

#include <string>
#include <vector>

namespace driver {

// arguments: the program's arguments 1 and 2; exitCode: what the run ended
// with; samples: the folder of the bundled pictures (empty: none found).
// Files are looked up in the current folder, as the program looks them up.
std::vector<std::string> AdviceAfterRun(const std::vector<std::string>& arguments, int exitCode,
                                        const std::string& samples);

// The bundled pictures' folder: installed beside the program's share folder,
// or a source tree's samples/ above its build folder; empty when neither.
std::string SamplesFolder();

}  // namespace driver
