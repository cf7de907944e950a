// The window back end is an executable of its own, mixchart-window, so that SDL is loaded only
// when the window is asked for: `mixchart --window` becomes that program with the same arguments.
#pragma once

#include <string>

namespace mixchart {

inline constexpr const char* windowProgramName = "mixchart-window";

// Where the window program is: beside this program (the build tree), else in the libexec
// directory of its installation (relative to this program's bin directory). Empty when neither
// exists.
std::string findWindowProgram();

// Replaces this process by the window program with the same arguments. Returns only when that
// fails, with the message of the start-up error.
std::string startWindowProgram(char** argv);

}  // namespace mixchart
