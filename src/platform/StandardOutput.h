// Standard output, where the commands' results, the headless snapshots, the help and the version
// go: every write checked, and a failure ends the run.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace mixchart {

// Writes what stdio holds for `out`, then `bytes`, whole. 0 when written; else the status the run
// ends with: 141, quietly, when the reader of a pipe has gone (EPIPE), as other tools end in a
// pipeline; otherwise 4, after "mixchart: cannot write standard output: REASON" on `err`.
int writeStandardOutput(std::FILE* out, std::string_view bytes, std::FILE* err);

// For a result written in parts of about `bytes`: standard output, when it is a pipe, made to hold
// that much (Linux's F_SETPIPE_SZ, within the system's limit), so that the program and the
// pipe's reader take turns less often. Nothing changes when it is no pipe or cannot be enlarged.
void holdLargeParts(std::FILE* out, std::size_t bytes);

}  // namespace mixchart
