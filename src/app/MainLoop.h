// The program's entry point and the screens it runs in turn.
#pragma once

#include "console/Console.h"
#include "state/ProgramState.h"

namespace mixchart {

enum class MainStep { conversionMenu, information, fixedFrequencyEntry, orderEntry, printPlotMenu, endProgram };

// Runs the screens from the conversion-type menu until one answers endProgram.
void runMainLoop(ProgramState& state, Console& console);

// A whole run of the program: the main loop until it ends or the console ends the run, then the
// back end is told the exit status, which is returned.
int runProgram(ProgramState& state, Console& console, Device& device);

MainStep showConversionMenu(ProgramState& state, Console& console);
void showInformation(Console& console);
void runFixedFrequencyEntry(ProgramState& state, Console& console);
void runOrderEntry(ProgramState& state, Console& console);
MainStep showPrintPlotMenu(ProgramState& state, Console& console);

}  // namespace mixchart
