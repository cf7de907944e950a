// The texts by which the screens name a mixer: the conversion type's short title and, for each
// fixed case, the captions of the fixed port and the third port, the spur relation and the swept
// frequency.
#pragma once

#include <string_view>

#include "model/Mixer.h"

namespace mixchart {

// The title of conversion types 1 to 5 ("DOWNCONVERTER: Fin>LO>Fout", ...); empty for others.
std::string_view conversionTitle(float conversionType);

struct FixedCaseTexts {
    std::string_view fixedLabel;   // "FIXED OUT=", "FIXED LO=", "FIXED IN="
    std::string_view otherLabel;   // the port that is neither fixed nor swept
    std::string_view formulaText;  // the spur relation
    std::string_view axisName;     // the swept frequency: "INPUT" or "OUTPUT"
    std::string_view axisSymbol;   // ... "Fin" or "Fout"
};

// All empty for no fixed case.
FixedCaseTexts fixedCaseTexts(FixedCase fixedCase);

}  // namespace mixchart
