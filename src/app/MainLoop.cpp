/*
 * Runs the program as a loop over steps: a menu returns the step that follows it, while a screen
 * that returns nothing has its successor set here. All screens share one ProgramState, which is
 * how one screen's answers reach the next. A ProgramTermination thrown inside any screen unwinds
 * the loop and supplies the exit status.
 */
#include "app/MainLoop.h"

#include "console/ProgramTermination.h"

namespace mixchart {

void runMainLoop(ProgramState& state, Console& console) {
    MainStep step = MainStep::conversionMenu;
    while (step != MainStep::endProgram) {
        switch (step) {
        case MainStep::conversionMenu: step = showConversionMenu(state, console); break;
        case MainStep::information:
            showInformation(console);
            step = MainStep::conversionMenu;
            break;
        case MainStep::fixedFrequencyEntry:
            runFixedFrequencyEntry(state, console);
            step = MainStep::orderEntry;
            break;
        case MainStep::orderEntry:
            runOrderEntry(state, console);
            step = MainStep::printPlotMenu;
            break;
        case MainStep::printPlotMenu: step = showPrintPlotMenu(state, console); break;
        case MainStep::endProgram: break;
        }
    }
}

int runProgram(ProgramState& state, Console& console, Device& device) {
    int status = exitStatus::normal;
    try {
        runMainLoop(state, console);
    } catch (const ProgramTermination& termination) {
        status = termination.status;
    }
    // Reached both after a normal end and after a ProgramTermination, so the device gets the
    // status and the display either way.
    device.programEnds(status, console.display());
    return status;
}

}  // namespace mixchart
