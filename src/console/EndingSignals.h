// The signals whose default action ends the program and that it can catch or hold back. The
// terminal back end restores the terminal at each before the signal ends the process; a file
// that is being written holds them back until it is complete or removed, so that no temporary
// or claimed name outlives the program.
#pragma once

#include <csignal>

namespace mixchart {

inline constexpr int endingSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                                        SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR};

}  // namespace mixchart
