// What the commands' runners share: the program state that the menus' dialogs would leave for
// the same answers, the level file read into it, and the result written.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/CommandTable.h"
#include "cli/LevelFile.h"
#include "cli/SharedOptions.h"
#include "console/DrawingList.h"
#include "state/ProgramState.h"

namespace mixchart {

// The state that the conversion-type, fixed-frequency and order dialogs leave for these answers,
// with the products asked for and the command's level file, if any; nothing, with the reason on
// `err`, when the file cannot be read.
std::optional<ProgramState> stateOfMixer(const MixerOptions& mixer, const std::optional<LevelOptions>& levels,
                                         std::FILE* err);

// Margins in dB as the options ask for them, the mask files read: nothing without --limit. False,
// with the reason on `err`, when a mask file cannot be read or is not a mask.
bool decibelsOf(const std::optional<DecibelOptions>& options, std::optional<DecibelInputs>& decibels, std::FILE* err);

// A file that could not be written, said on `err` with its name as a message quotes it: status 4.
int cannotWrite(std::FILE* err, const std::string& path, const std::string& reason);

// A drawing list written to `path`: as SVG for a .svg file, else as the 640x350 PNG of its replay
// onto the raster with the chart font (`fontPath`, or the default one), which only then is
// loaded. Status 0; 2 when the font cannot be read; 4 when the file cannot be written.
int writeDrawing(const std::string& path, const DrawingList& drawing, const std::optional<std::string>& fontPath,
                 std::FILE* err);

}  // namespace mixchart
