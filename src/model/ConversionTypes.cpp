/*
 * Looks up rows of the constant conversion-type and fixed-case tables by linear search for an
 * exact match, and reports a miss as a null pointer, FixedCase::none or an empty optional.
 */
#include "model/ConversionTypes.h"

namespace mixchart {

const ConversionType* conversionTypeOf(float answer) {
    for (const ConversionType& type : conversionTypes) {
        // The pointer leads into a table with static storage, so it stays valid and is not to be
        // freed. An answer of 2.5 matches no row.
        if (answer == type.number) return &type;
    }
    return nullptr;
}

FixedCase fixedCaseOf(float fixedChoice, float conversionType) {
    if (fixedChoice == 1) return FixedCase::fixedOutput;
    if (fixedChoice == 2) {
        const ConversionType* type = conversionTypeOf(conversionType);
        return type != nullptr ? type->fixedLo : FixedCase::fixedLoUp;
    }
    if (fixedChoice == 3) return FixedCase::fixedInput;
    return FixedCase::none;
}

const FixedCaseTraits* traitsOf(FixedCase fixedCase) {
    for (const FixedCaseTraits& traits : fixedCases) {
        if (traits.fixedCase == fixedCase) return &traits;
    }
    return nullptr;
}

FixedCase fixedCaseOfCode(std::string_view code) {
    for (const FixedCaseTraits& traits : fixedCases) {
        if (traits.code == code) return traits.fixedCase;
    }
    return FixedCase::none;
}

std::optional<float> fixedChoiceOfPort(std::string_view port) {
    for (const FixedCaseTraits& traits : fixedCases) {
        // Both "lo" rows carry choice 2, so the first match is enough; fixedCaseOf tells them
        // apart by conversion type.
        if (traits.port == port) return traits.fixedChoice;
    }
    return std::nullopt;
}

}  // namespace mixchart
