// Standard output, where the commands' results, the headless snapshots, the help and the version
// go: every write checked, and a failure ends the run.
#pragma once

#include <cstdio>
#include <string_view>

namespace mixchart {

// Writes what stdio holds for `out`, then `bytes`, whole. 0 when written; else the status the run
// ends with: 141, quietly, when the reader of a pipe has gone (EPIPE), as other tools end in a
// pipeline; otherwise 4, after "mixchart: cannot write standard output: REASON" on `err`.
int writeStandardOutput(std::FILE* out, std::string_view bytes, std::FILE* err);

}  // namespace mixchart
