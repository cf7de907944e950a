// What the benchmarks share: a back end that shows nothing, the key scripts of the heaviest chart
// and table, the program state the dialogs leave for them, the chart font, temporary files and
// programs run as processes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "console/Device.h"
#include "console/Raster.h"
#include "model/Mixer.h"
#include "model/Plan.h"
#include "state/ProgramState.h"

namespace mixchart::bench {

// Shows nothing; every key is Enter, so a final prompt or key wait is answered at once.
class NullDevice final : public Device {
public:
    Key readKey(const Display&) override { return Key{Key::Kind::enter}; }
};

// Conversion type 1, LO 100 fixed, orders 2 to 20, the chart from 50 to 150 with a delta of
// 2000 (every one of the 380 lines crosses the frame from side to side), two filters of centre
// 100 and bandwidths 20 and 60; the last Enter starts the plot.
inline constexpr std::string_view heaviestChartKeys = "1\n2\n100\n2\n20\n1\n50\n150\n2000\n2\n100\n20\n60\n\n";

// The same mixer, the spur table at input 150 with a delta of 1000000: all 380 rows are listed.
// The last answer sends the table to the screen.
inline constexpr std::string_view heaviestTableKeys = "1\n2\n100\n2\n20\n2\n150\n1000000\n1\n";

// The state the program's own dialogs leave after the given key script, run until the keys run
// out.
ProgramState stateAfterKeys(std::string_view keys);

// The chart font the program uses by default; ends the benchmarks when there is none.
const Font8x14& chartFont();

// A plan in double precision, for the scans that stand against the exact plan: each counted
// product in order, with its spur frequency Fx = fxF F + fxP P, or for a birdie the distance
// |M| Flo - Fout = hF F + hP P (the LO and the output above zero at a plan); the sweeps and the
// guard; and whether P is a plan. All taken from the exact inputs once, before any step.
struct ScanPlan {
    struct Product {
        SpurProduct product;
        bool birdie;
        double fxF, fxP, hF, hP;
    };
    std::vector<Product> products;
    std::vector<std::pair<double, double>> sweeps;
    double guard = 0;
    std::array<std::pair<double, double>, 3> wanted;  // the input, the LO and the output: F's, P's

    static ScanPlan of(const MixerDescription& mixer, const PlanInputs& plan);
    // The wanted plan's input, LO and output above zero at both ends of every sweep.
    bool isPlan(double p) const;
};

// The least of |k F + c| over [a, b]: 0 where it changes sign there, else at an end. Inline: the
// scans take it at every step for every product.
inline double leastMagnitude(double k, double c, double a, double b) {
    const double va = k * a + c, vb = k * b + c;
    if ((va <= 0 && vb >= 0) || (va >= 0 && vb <= 0)) return 0.0;
    return std::min(std::fabs(va), std::fabs(vb));
}

// Solves the plan as often as the benchmark asks, with its zones and the margin's pieces as
// counters; the seconds one solving took, for a ratio to a peer.
double solvePlanTimed(benchmark::State& bench, const MixerDescription& mixer, const PlanInputs& inputs);

// Where a benchmark's files are kept: in memory (/dev/shm when there is one) so that the figures
// are the program's own, or on the disk of the temporary directory.
enum class Storage { memory, disk };

// A path named after the process and `name`; the file there is removed with the object. With
// contents, the file is written at once.
class TempFile {
public:
    explicit TempFile(std::string_view name, Storage storage = Storage::memory);
    TempFile(std::string_view name, std::string_view contents);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ProcessRun {
    bool succeeded = false;  // ended with status 0
    double seconds = 0;
    std::size_t outputBytes = 0;  // what it wrote to standard output, when that was a pipe
};

// Starts a program with the arguments, its standard streams on /dev/null (standard output on a
// pipe that is read to its end, if asked; `report`, if given, as its descriptor 3), and waits
// for it.
ProcessRun runProcess(std::string program, const std::vector<std::string>& arguments, bool outputToPipe,
                      int report = -1);

// The program's peak memory in KiB when run with the arguments, through the launcher (see
// PeakLauncher.cpp); 0 when that run did not end with status 0.
long peakKibOf(const std::vector<std::string>& arguments, bool outputToPipe);

// Ends the benchmarks with a message on standard error: a set-up that does not give the
// workload it claims measures nothing.
[[noreturn]] void setupFailed(const std::string& message);

}  // namespace mixchart::bench
