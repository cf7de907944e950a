// The spur-free bands of a swept axis: where no product comes within a guard of the wanted
// frequency. Solved exactly from each product's linear offset, never by stepping.
//
// A product counts at a swept frequency F when it is not the wanted product, its level is not
// below the floor, its spur frequency F + offset(F) is above zero and |offset(F)| <= guard. The
// bands are the closures of the maximal intervals of [A, B] where none counts, in ascending
// order; bands that touch are listed separately. The guard moves with the wanted frequency; a
// filter outline on the chart is a fixed pass-band.
#pragma once

#include <vector>

#include "model/Mixer.h"

namespace mixchart {

struct Band {
    double from = 0;
    double to = 0;

    bool operator==(const Band&) const = default;
};

// The bands within [sweepMin, sweepMax]; ends computed in double from the single-precision inputs.
std::vector<Band> spurFreeBands(const MixerDescription& mixer, float sweepMin, float sweepMax, float guard);

}  // namespace mixchart
