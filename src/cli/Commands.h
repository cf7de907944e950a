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

// The state that the conversion-type, fixed-frequency and order dialogs leave for these answers.
ProgramState stateOfMixer(const MixerOptions& mixer);

// The command's level file, if any, read into the state; false, with the reason on `err`, when
// it cannot be.
bool levelsLoaded(const std::optional<LevelOptions>& levels, ProgramState& state, std::FILE* err);

// The result on standard output: status 0, or 4 when it cannot be written.
int writeOut(std::FILE* out, const std::string& text);

// A file that could not be written, said on `err`: status 4.
int notWritten(std::FILE* err, const std::string& path, const std::string& reason);

}  // namespace mixchart
