#include "model/SpurTable.h"

#include "model/SpurLine.h"

namespace mixchart {

std::vector<SpurTableRow> spurTableRows(const MixerDescription& mixer, float analysisFreq, float deltaLimit) {
    std::vector<SpurTableRow> rows;
    if (mixer.fixedCase == FixedCase::none) return rows;
    const double f = analysisFreq;
    forEachProduct(mixer, [&](SpurProduct product) {
        if (isBirdie(mixer.side, product)) return;
        if (mixer.levels && belowFloor(*mixer.levels, product)) return;
        const SpurLine line(mixer, product);
        const float offset = static_cast<float>(line.offsetAt(f));
        const float crossing = static_cast<float>(line.crossing());
        const float spurFreq = static_cast<float>(f + offset);
        if (spurFreq > 0 && -deltaLimit <= offset && offset <= deltaLimit) {
            rows.push_back(
                {product, offset, crossing, spurFreq, mixer.levels ? levelOf(*mixer.levels, product) : std::nullopt});
        }
    });
    return rows;
}

}  // namespace mixchart
