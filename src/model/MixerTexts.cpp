/*
 * Looks up constant captions for a conversion type or a fixed case; the views point at string
 * literals, so they never dangle.
 */
#include "model/MixerTexts.h"

#include <array>

namespace mixchart {

std::string_view conversionTitle(float conversionType) {
    static constexpr std::array<std::string_view, 5> titles{
        "DOWNCONVERTER: Fin>LO>Fout", "DOWNCONVERTER: LO>Fin>Fout", "UPCONVERTER: LO>Fout>Fin",
        "UPCONVERTER: Fout>Fin>LO",   "UPCONVERTER: Fout>LO>Fin",
    };
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Exact match: 2 gives titles[1], while 0, 2.5 or NaN falls through to the empty view.
        if (conversionType == static_cast<float>(i + 1)) return titles[i];
    }
    return {};
}

FixedCaseTexts fixedCaseTexts(FixedCase fixedCase) {
    switch (fixedCase) {
    // The values follow the field order of FixedCaseTexts; all are string_view, so swapped ones
    // would still compile.
    case FixedCase::fixedOutput: return {"FIXED OUT=", "LO FREQ=", "N*Fx + M*Flo = Fout", "INPUT", "Fin"};
    case FixedCase::fixedLoDown: return {"FIXED LO=", "OUT FREQ=", "N*Fx + M*Flo = Fout", "INPUT", "Fin"};
    case FixedCase::fixedLoUp: return {"FIXED LO=", "IN FREQ=", "Fx = N*Fin + M*Flo", "OUTPUT", "Fout"};
    case FixedCase::fixedInput: return {"FIXED IN=", "LO FREQ=", "Fx = N*Fin + M*Flo", "OUTPUT", "Fout"};
    case FixedCase::none: break;
    }
    return {};
}

}  // namespace mixchart
