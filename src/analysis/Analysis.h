// The single-frequency analysis: the spur products close to one operating frequency, listed on
// the screen or the printer.
#pragma once

#include "console/Console.h"
#include "state/ProgramState.h"

namespace mixchart {

enum class AnalysisOutcome { backToPrintPlotMenu, startChart, backToConversionMenu };

// The dialog, the report and the re-run menu; re-runs loop inside.
AnalysisOutcome runAnalysis(ProgramState& state, Console& console);

// The answer at the destination question that sends the report to the printer; any other shows it
// on the screen.
inline constexpr float printerChoice = 2;

// The dialog's answers, which the table command shares: the operating frequency, the largest
// offset of interest and the destination as typed.
void chooseAnalysis(ProgramState& state, float analysisFreq, float deltaLimit, float outputChoice);

// Whether the report carries the products' levels: a column after each row that has one, and
// LEVEL dBc over it. Reports with a level table carry it, the menus' and the table command's.
enum class LevelColumn { no, yes };

inline LevelColumn levelColumnOf(const ProgramState& state) {
    return state.hasLevels ? LevelColumn::yes : LevelColumn::no;
}

void printReportHeading(const ProgramState& state, Console& console, Destination destination,
                        LevelColumn levels = LevelColumn::no);

// The rows and the notes on the destination.
void printSpurReport(const ProgramState& state, Console& console, Destination destination,
                     LevelColumn levels = LevelColumn::no);

// The rows and notes on the destination, with the level column when the state has a level table,
// then the re-run question on the screen; the answer goes to menuChoice.
void printSpurTable(ProgramState& state, Console& console, Destination destination);

}  // namespace mixchart
