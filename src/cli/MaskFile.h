// The filter masks given on the command line, read and checked before anything is written.
#pragma once

#include <string>

#include "cli/SharedOptions.h"
#include "model/Decibels.h"

namespace mixchart {

// One mask file read (at most 16 MiB) and parsed in the unit; false with the message, as below.
bool loadMask(const std::string& file, FrequencyUnit unit, Mask& mask, std::string& error);

// Margins in dB as the command's options give them, each mask file read (at most 16 MiB) and
// parsed in the options' unit. False with the message: "FILE: REASON" when a file cannot be
// read, "FILE:LINE:COLUMN: what is wrong" for bad content.
bool loadDecibels(const DecibelOptions& options, DecibelInputs& decibels, std::string& error);

}  // namespace mixchart
