#include <optional>
#include <string_view>

#include "analysis/Analysis.h"
#include "analysis/SpurPairs.h"

namespace mixchart {

namespace {

struct SpurPoint {
    double offset;
    double crossing;
};

// The offset of product (N, M) from the operating frequency F, and the axis frequency at which
// that offset is zero (0 when it is the same at every axis frequency). The case follows the
// fixed frequency; no case applies when fixedChoice is none of 1, 2, 3.
std::optional<SpurPoint> spurPoint(const ProgramState& s, double n, double m) {
    const double f = s.analysisFreq;
    const double in = s.inSign;
    const double lo = s.loSign;
    const auto quotient = [](double dividend, double divisor) { return divisor == 0 ? 0.0 : dividend / divisor; };

    if (s.fixedChoice == 1) {  // fixed output; F is an input frequency
        return SpurPoint{((m * in - n * lo) * f - (m - lo) * s.outFreq) / (n * lo),
                         quotient((m - lo) * s.outFreq, m * in - n * lo)};
    }
    if (s.fixedChoice == 2 && (s.conversionType == 1 || s.conversionType == 2)) {  // fixed LO, down-converter
        return SpurPoint{((in - n) * f - (m - lo) * s.loFreq) / n, quotient((m - lo) * s.loFreq, in - n)};
    }
    if (s.fixedChoice == 2) {  // fixed LO, up-converter; F is an output frequency
        return SpurPoint{((m * in - n * lo) * s.loFreq - (in - n) * f) / in,
                         quotient((m * in - n * lo) * s.loFreq, in - n)};
    }
    if (s.fixedChoice == 3) {  // fixed input; F is an output frequency
        return SpurPoint{((m - lo) * f - (m * in - n * lo) * s.inFreq) / lo,
                         quotient((n * lo - m * in) * s.inFreq, lo - m)};
    }
    return std::nullopt;
}

void printRow(const ProgramState& state, Console& console, Destination destination) {
    constexpr std::string_view gap = "     ";
    console.print({.items = {gap, state.spurN, gap, state.spurM, gap}, .destination = destination, .ending = Ending::none});
    console.print({.items = {state.spurOffset}, .destination = destination, .mask = "+###.###", .ending = Ending::none});
    console.print({.items = {gap, state.crossingFreq}, .destination = destination, .mask = "+###.###"});
}

void printNotes(Console& console, Destination destination) {
    const auto line = [&](std::string_view text) { console.print({.items = {text}, .destination = destination}); };
    line("");
    line(" If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.");
    line(destination == Destination::printer ? " If Fin or Fout=0 @ DELTATFX=0, spurious is at a fixed delta Fx"
                                             : " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx");
}

}  // namespace

void printSpurTable(ProgramState& state, Console& console, Destination destination) {
    forEachSpurPair(state.minOrder, state.maxOrder, [&](std::int16_t n, std::int16_t m) {
        state.spurN = n;
        state.spurM = m;
        const std::optional<SpurPoint> point = spurPoint(state, n, m);
        if (!point) return;
        state.spurOffset = static_cast<float>(point->offset);
        state.crossingFreq = static_cast<float>(point->crossing);
        state.spurFreq = static_cast<float>(static_cast<double>(state.analysisFreq) + point->offset);
        const bool listed = state.spurFreq > 0 && -state.deltaLimit <= state.spurOffset &&
                            state.spurOffset <= state.deltaLimit;
        if (listed) printRow(state, console, destination);
    });
    printNotes(console, destination);
    state.menuChoice = console.inputNumber("1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU", QuestionMark::yes);
}

}  // namespace mixchart
