#include "model/Mixer.h"

#include <cmath>

namespace mixchart {

SpurSide spurSideOf(FixedCase fixedCase) {
    const FixedCaseTraits* traits = traitsOf(fixedCase);
    return traits != nullptr ? traits->side : SpurSide::input;
}

float fixedFrequencyOf(const MixerDescription& mixer) {
    return mixer.fixedCase == FixedCase::none ? 0 : fixedFrequencyField(mixer, mixer.fixedCase);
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
    // With a fixed output or input it is the LO, by the type's rule (distance for a number that
    // is no type).
    const ConversionType* type = conversionTypeOf(conversionType);
    const bool loIsSum = type != nullptr && type->loRule == LoRule::sum;
    switch (fixedCase) {
    case FixedCase::fixedLoDown:
    case FixedCase::fixedLoUp: return ends(distance, loFreq);
    case FixedCase::fixedOutput: return loIsSum ? ends(sum, outFreq) : ends(distance, outFreq);
    case FixedCase::fixedInput: return loIsSum ? ends(sum, inFreq) : ends(distance, inFreq);
    case FixedCase::none: break;
    }
    return {};
}

}  // namespace mixchart
