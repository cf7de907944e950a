/*
 * Shows the print/plot menu and carries out the choice, then tells the main loop which step comes
 * next. Charts and the analysis run to their end inside the call, so only the step after them is
 * returned.
 */
#include "analysis/Analysis.h"
#include "app/MainLoop.h"
#include "chart/Chart.h"

namespace mixchart {

namespace {

void drawPrintPlotMenu(Console& console) {
    console.clearScreen();
    console.printLine(">>>>>>>>>>>>>> PRINT/PLOT DATA MENU <<<<<<<<<<<<<<<<<<<");
    console.printLine();
    console.printLine("           1 = CALCULATE AND PLOT DATA");
    console.printLine("           2 = CALCULATE AND PRINT DATA AT ONE FREQ");
    console.printLine("           3 = START PROGRAM AT BEGINNING");
}

}  // namespace

MainStep showPrintPlotMenu(ProgramState& state, Console& console) {
    drawPrintPlotMenu(console);
    state.menuChoice = console.inputNumber("TYPE IN YOUR CHOICE, AND PRESS RETURN", QuestionMark::yes);
    // Cleared before the choice is acted on, so whatever runs next starts without the menu on the
    // screen.
    console.clearScreen();

    if (state.menuChoice == 1) {
        runChart(state, console, ChartStart::fromBeginning);
        return MainStep::conversionMenu;
    }
    if (state.menuChoice == 2) {
        // The analysis can itself ask for a chart, which then runs as if choice 1 had been typed.
        switch (runAnalysis(state, console)) {
        case AnalysisOutcome::backToPrintPlotMenu: return MainStep::printPlotMenu;
        case AnalysisOutcome::startChart:
            runChart(state, console, ChartStart::fromBeginning);
            return MainStep::conversionMenu;
        case AnalysisOutcome::backToConversionMenu: return MainStep::conversionMenu;
        }
    }
    if (state.menuChoice == 3) return MainStep::conversionMenu;
    // An answer that matches no choice, such as 0 or 1.5, returns this same step, and the main
    // loop draws the menu again.
    return MainStep::printPlotMenu;
}

}  // namespace mixchart
