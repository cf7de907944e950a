// How the program ends from deep inside a screen: the console throws this when the run must stop
// (a break typed in an entry, a printer fault, the key script running out, the window gone)
// and main catches it, lets the back end restore the display and exits with the status.
#pragma once

namespace mixchart {

namespace exitStatus {
inline constexpr int normal = 0;  // after "EXIT PROGRAM"
inline constexpr int printerFault = 1;
inline constexpr int usage = 2;          // usage or start-up error
inline constexpr int keysExhausted = 3;  // headless key script ended while the program waited
inline constexpr int notWritten = 4;     // a file that was asked for could not be written
inline constexpr int windowClosed = 129;
inline constexpr int interrupted = 130;  // after "*Break*"
inline constexpr int pipeClosed = 141;   // the reader of standard output's pipe has gone
}  // namespace exitStatus

struct ProgramTermination {
    int status;
};

}  // namespace mixchart
