// The single-frequency analysis as data: the products that lie within the offset window of one
// operating frequency.
#pragma once

#include <optional>
#include <vector>

#include "model/Mixer.h"
#include "model/Products.h"
#include "model/SpurLine.h"

namespace mixchart {

struct SpurTableRow {
    SpurProduct product;
    float offset = 0;                           // the spur's frequency minus the operating frequency
    float crossing = 0;                         // the axis frequency at which that offset is zero; 0 if it never varies
    float spurFreq = 0;                         // the spur's own frequency
    std::optional<float> level = std::nullopt;  // dBc, with a level table that gives one
};

// The tables of one mixer: its products that a table can list, each with what does not change
// with the operating frequency (its line, crossing and level), found once for tables at any
// number of frequencies.
class SpurTable {
public:
    explicit SpurTable(const MixerDescription& mixer);

    // The listed products at one frequency, in product order, into `rows` (emptied first): those
    // whose spurFreq, the operating frequency plus the stored single-precision offset (added in
    // double, stored as single), is above zero and whose stored offset lies within +-deltaLimit,
    // both bounds included, and whose level is not below the floor. A mixer without a fixed case
    // lists none.
    void rowsAt(float analysisFreq, float deltaLimit, std::vector<SpurTableRow>& rows) const;

private:
    struct Candidate {
        SpurLine line;
        SpurProduct product;
        float crossing;
        std::optional<float> level;
    };
    std::vector<Candidate> candidates_;
};

// The rows of one table (see SpurTable::rowsAt).
std::vector<SpurTableRow> spurTableRows(const MixerDescription& mixer, float analysisFreq, float deltaLimit);

}  // namespace mixchart
