#include "app/MainLoop.h"

namespace mixchart {

namespace {

// Stub for the mixer description (fixed frequency, orders, print/plot data menu), which is not
// built yet: the program goes back to the conversion-type menu.
MainStep mixerDescriptionStub() { return MainStep::conversionMenu; }

}  // namespace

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
        case MainStep::orderEntry:
        case MainStep::printPlotMenu: step = mixerDescriptionStub(); break;
        case MainStep::endProgram: break;
        }
    }
}

}  // namespace mixchart
