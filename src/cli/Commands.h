// What the commands' runners share: the program state that the menus' dialogs would leave for
// the same answers, the level file read into it, and the result written.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/CommandTable.h"
#include "cli/LevelFile.h"
#include "state/ProgramState.h"

namespace mixchart {

// The state that the conversion-type, fixed-frequency and order dialogs leave for these answers,
// with the products asked for and the command's level file, if any; nothing, with the reason on
// `err`, when the file cannot be read.
std::optional<ProgramState> stateOfMixer(const MixerOptions& mixer, const std::optional<LevelOptions>& levels,
                                         std::FILE* err);

// The result on standard output: status 0, or 4 when it cannot be written.
int writeOut(std::FILE* out, const std::string& text);

// A file that could not be written, said on `err`: status 4.
int notWritten(std::FILE* err, const std::string& path, const std::string& reason);

}  // namespace mixchart
