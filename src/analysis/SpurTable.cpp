/*
 * Prints the body of a spur report, one line per product and then the closing notes, to the screen
 * or the printer. printSpurReport only reads the state, while printSpurTable wraps it for the
 * dialog and stores the re-run answer that runAnalysis acts on.
 */
#include <string_view>

#include "analysis/Analysis.h"
#include "model/SpurTable.h"

namespace mixchart {

namespace {

// Builds one line from several prints, because a mask applies to a whole print and the orders n
// and m go without one. Ending::none holds the line open until the last piece.
void printRow(const SpurTableRow& row, Console& console, Destination destination, LevelColumn levels) {
    constexpr std::string_view gap = "     ";
    console.print(
        {.items = {gap, row.product.n, gap, row.product.m, gap}, .destination = destination, .ending = Ending::none});
    // With this mask 2.5 prints as "  +2.500", so the columns line up and the sign is always
    // shown.
    console.print({.items = {row.offset}, .destination = destination, .mask = "+###.###", .ending = Ending::none});
    // A product without a level ends after its crossing, even in a report that has the column.
    if (levels == LevelColumn::yes && row.level) {
        console.print(
            {.items = {gap, row.crossing}, .destination = destination, .mask = "+###.###", .ending = Ending::none});
        console.print({.items = {gap, *row.level}, .destination = destination, .mask = "+###.###"});
        return;
    }
    console.print({.items = {gap, row.crossing}, .destination = destination, .mask = "+###.###"});
}

void printNotes(Console& console, Destination destination) {
    const auto line = [&](std::string_view text) { console.print({.items = {text}, .destination = destination}); };
    line("");
    line(" If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.");
    line(destination == Destination::printer ? " If Fin or Fout=0 @ DELTATFX=0, spurious is at a fixed delta Fx"
                                             : " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx");
}

}  // namespace

void printSpurReport(const ProgramState& state, Console& console, Destination destination, LevelColumn levels) {
    for (const SpurTableRow& row : spurTableRows(describeMixer(state), state.analysisFreq, state.deltaLimit)) {
        printRow(row, console, destination, levels);
    }
    // The notes follow even when no product was within the limits.
    printNotes(console, destination);
}

void printSpurTable(ProgramState& state, Console& console, Destination destination) {
    printSpurReport(state, console, destination, levelColumnOf(state));
    console.tableFinished();
    state.menuChoice = console.inputNumber("1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU", QuestionMark::yes);
}

}  // namespace mixchart
