// The single-frequency analysis as data: the products that lie within the offset window of one
// operating frequency.
#pragma once

#include <optional>
#include <vector>

#include "model/Mixer.h"
#include "model/Products.h"

namespace mixchart {

struct SpurTableRow {
    SpurProduct product;
    float offset = 0;                           // the spur's frequency minus the operating frequency
    float crossing = 0;                         // the axis frequency at which that offset is zero; 0 if it never varies
    float spurFreq = 0;                         // the spur's own frequency
    std::optional<float> level = std::nullopt;  // dBc, with a level table that gives one
};

// The listed products, in product order: those whose spurFreq, the operating frequency plus the
// stored single-precision offset (added in double, stored as single), is above zero and whose
// stored offset lies within +-deltaLimit, both bounds included, and whose level is not below the
// floor. A mixer without a fixed case lists none.
std::vector<SpurTableRow> spurTableRows(const MixerDescription& mixer, float analysisFreq, float deltaLimit);

}  // namespace mixchart
