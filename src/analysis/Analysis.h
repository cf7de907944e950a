// The single-frequency analysis: the spur products close to one operating frequency, listed on
// the screen or the printer.
#pragma once

#include "console/Console.h"
#include "state/ProgramState.h"

namespace mixchart {

enum class AnalysisOutcome { backToPrintPlotMenu, startChart, backToConversionMenu };

// The dialog, the report and the re-run menu; re-runs loop inside.
AnalysisOutcome runAnalysis(ProgramState& state, Console& console);

void printReportHeading(const ProgramState& state, Console& console, Destination destination);

// The rows and the notes on the destination.
void printSpurReport(const ProgramState& state, Console& console, Destination destination);

// The rows and notes on the destination, then the re-run question on the screen; the answer
// goes to menuChoice.
void printSpurTable(ProgramState& state, Console& console, Destination destination);

}  // namespace mixchart
