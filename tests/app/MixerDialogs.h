// The program state that the mixer dialogs leave: the conversion-type menu, the fixed-frequency
// dialog and the order dialog, answered by the given keys.
#pragma once

#include <string>

#include "../console/ScriptedDevice.h"
#include "app/MainLoop.h"

namespace mixchart::testing {

// `keys` answers the three dialogs, e.g. "1\n2\n100\n2\n4\n": type 1, LO fixed at 100, orders 2 to 4.
inline ProgramState stateAfterMixerDialogs(const std::string& keys) {
    ScriptedDevice device(keys);
    PrinterSink printer;
    Console console{device, printer};
    ProgramState state;
    showConversionMenu(state, console);
    runFixedFrequencyEntry(state, console);
    runOrderEntry(state, console);
    return state;
}

}  // namespace mixchart::testing
