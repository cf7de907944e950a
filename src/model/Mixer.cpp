#include "model/Mixer.h"

#include <array>
#include <cmath>

namespace mixchart {

std::optional<ConversionSigns> conversionSigns(float conversionType) {
    // Types 1 to 5: Fin - Flo, Flo - Fin (twice), Fin + Flo (twice).
    static constexpr std::array<ConversionSigns, 5> signs{{{+1, -1}, {-1, +1}, {-1, +1}, {+1, +1}, {+1, +1}}};
    for (std::size_t i = 0; i < signs.size(); ++i) {
        if (conversionType == static_cast<float>(i + 1)) return signs[i];
    }
    return std::nullopt;
}

FixedCase fixedCaseOf(float fixedChoice, float conversionType) {
    if (fixedChoice == 1) return FixedCase::fixedOutput;
    if (fixedChoice == 2) {
        return conversionType == 1 || conversionType == 2 ? FixedCase::fixedLoDown : FixedCase::fixedLoUp;
    }
    if (fixedChoice == 3) return FixedCase::fixedInput;
    return FixedCase::none;
}

std::string_view fixedModeCode(FixedCase fixedCase) {
    switch (fixedCase) {
    case FixedCase::fixedOutput: return "FXDOUT";
    case FixedCase::fixedLoDown: return "FXDLO1";
    case FixedCase::fixedLoUp: return "FXDLO2";
    case FixedCase::fixedInput: return "FXDIN";
    case FixedCase::none: break;
    }
    return {};
}

FixedCase fixedCaseOfCode(std::string_view fixedMode) {
    for (const FixedCase fixedCase :
         {FixedCase::fixedOutput, FixedCase::fixedLoDown, FixedCase::fixedLoUp, FixedCase::fixedInput}) {
        if (fixedMode == fixedModeCode(fixedCase)) return fixedCase;
    }
    return FixedCase::none;
}

SpurSide spurSideOf(FixedCase fixedCase) {
    return fixedCase == FixedCase::fixedLoUp || fixedCase == FixedCase::fixedInput ? SpurSide::output : SpurSide::input;
}

float fixedFrequencyOf(const MixerDescription& mixer) {
    switch (mixer.fixedCase) {
    case FixedCase::fixedOutput: return mixer.outFreq;
    case FixedCase::fixedLoDown:
    case FixedCase::fixedLoUp: return mixer.loFreq;
    case FixedCase::fixedInput: return mixer.inFreq;
    case FixedCase::none: break;
    }
    return 0;
}

float meanOf(float a, float b) { return static_cast<float>((static_cast<double>(a) + b) / 2); }

OtherPortFrequencies otherPortFrequencies(FixedCase fixedCase, float conversionType, float outFreq, float loFreq,
                                          float inFreq, float plotMinFreq, float plotMaxFreq) {
    const auto sum = [](float a, float b) { return static_cast<float>(static_cast<double>(a) + b); };
    const auto distance = [](float a, float b) { return static_cast<float>(std::fabs(static_cast<double>(a) - b)); };
    const auto ends = [&](auto combine, float fixed) {
        return OtherPortFrequencies{combine(plotMinFreq, fixed), combine(plotMaxFreq, fixed)};
    };
    // With a fixed LO the other port is the output or the input, |F - Flo| from the swept one.
    // With a fixed output or input it is the LO: F + the fixed frequency for types 2 and 3,
    // |F - the fixed frequency| for the others.
    const bool type2or3 = conversionType == 2 || conversionType == 3;
    switch (fixedCase) {
    case FixedCase::fixedLoDown:
    case FixedCase::fixedLoUp: return ends(distance, loFreq);
    case FixedCase::fixedOutput: return type2or3 ? ends(sum, outFreq) : ends(distance, outFreq);
    case FixedCase::fixedInput: return type2or3 ? ends(sum, inFreq) : ends(distance, inFreq);
    case FixedCase::none: break;
    }
    return {};
}

}  // namespace mixchart
