/*
 * Splits the analysis into work done once per mixer and work done per frequency. The constructor
 * filters the products and keeps each one's line, crossing and level; rowsAt then evaluates the
 * stored lines and copies out those inside the window.
 */
#include "model/SpurTable.h"

namespace mixchart {

SpurTable::SpurTable(const MixerDescription& mixer) {
    // SpurLine needs a fixed case; with no candidates stored, rowsAt yields no rows.
    if (mixer.fixedCase == FixedCase::none) return;
    const auto listed = [&](SpurProduct product) {
        return !isBirdie(mixer.side, product) && !(mixer.levels && belowFloor(*mixer.levels, product));
    };
    // Room for them all at once, counted first: a table is built once a run, and each regrowth
    // would touch memory anew.
    std::size_t count = 0;
    forEachProduct(mixer, [&](SpurProduct product) { count += listed(product) ? 1 : 0; });
    candidates_.reserve(count);
    forEachProduct(mixer, [&](SpurProduct product) {
        if (!listed(product)) return;
        const SpurLine line(mixer, product);
        candidates_.push_back({line, product, static_cast<float>(line.crossing()),
                               mixer.levels ? levelOf(*mixer.levels, product) : std::nullopt});
    });
}

void SpurTable::rowsAt(float analysisFreq, float deltaLimit, std::vector<SpurTableRow>& rows) const {
    rows.clear();
    rows.reserve(candidates_.size());
    const double f = analysisFreq;
    for (const Candidate& candidate : candidates_) {
        const float offset = static_cast<float>(candidate.line.offsetAt(f));
        const float spurFreq = static_cast<float>(f + offset);
        // A negative limit admits nothing, since no offset can meet both bounds.
        if (spurFreq > 0 && -deltaLimit <= offset && offset <= deltaLimit) {
            rows.push_back({candidate.product, offset, candidate.crossing, spurFreq, candidate.level});
        }
    }
}

std::vector<SpurTableRow> spurTableRows(const MixerDescription& mixer, float analysisFreq, float deltaLimit) {
    std::vector<SpurTableRow> rows;
    // The table is built and dropped on each call; for several frequencies of one mixer, keep a
    // SpurTable instead.
    SpurTable(mixer).rowsAt(analysisFreq, deltaLimit, rows);
    return rows;
}

}  // namespace mixchart
