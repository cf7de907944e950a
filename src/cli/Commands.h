// The commands: the table and the chart computed through the menus' own routines, without a
// screen.
#pragma once

#include <cstdio>

#include "cli/CommandLine.h"
#include "state/ProgramState.h"

namespace mixchart {

// The program state that the mixer dialogs would leave for these answers.
ProgramState stateOfMixer(const MixerOptions& mixer);

// Each writes its result to `out` and returns the exit status; problems go to `err`.
int runTableCommand(const TableCommand& command, std::FILE* out, std::FILE* err);
int runChartCommand(const ChartCommand& command, std::FILE* out, std::FILE* err);
int runBandsCommand(const BandsCommand& command, std::FILE* out, std::FILE* err);

}  // namespace mixchart
