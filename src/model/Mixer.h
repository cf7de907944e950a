// The mixer as the dialogs describe it: the conversion type and the signs of its wanted product,
// which frequency is fixed and at what value, and the range of spur orders.
#pragma once

#include <optional>
#include <string_view>

#include "model/Levels.h"
#include "model/Products.h"

namespace mixchart {

// The wanted product Fout = inSign * Fin + loSign * Flo.
struct ConversionSigns {
    float inSign;
    float loSign;
};

// The signs of conversion types 1 to 5; nothing for any other number.
std::optional<ConversionSigns> conversionSigns(float conversionType);

// Which frequency is fixed; a fixed LO is a case of its own for the down-converter types (1 and
// 2) and for the up-converter types (3, 4, 5).
enum class FixedCase { none, fixedOutput, fixedLoDown, fixedLoUp, fixedInput };

// The case of an answer at the fixed-frequency question (1 output, 2 LO, 3 input, compared
// exactly); none for any other answer.
FixedCase fixedCaseOf(float fixedChoice, float conversionType);

// The case's text code, "FXDOUT", "FXDLO1", "FXDLO2" or "FXDIN" (empty for none), and back.
std::string_view fixedModeCode(FixedCase fixedCase);
FixedCase fixedCaseOfCode(std::string_view fixedMode);

SpurSide spurSideOf(FixedCase fixedCase);

struct MixerDescription {
    float conversionType = 0;
    float inSign = 0;
    float loSign = 0;
    FixedCase fixedCase = FixedCase::none;
    SpurSide side = SpurSide::input;
    float outFreq = 0;
    float loFreq = 0;
    float inFreq = 0;
    float minOrder = 0;
    float maxOrder = 0;
    ProductSet products = ProductSet::difference;
    std::optional<SpurLevels> levels;  // with a level table
};

// The mixer that the dialogs' answers describe. `answers` keeps them under the dialogs' own names
// (conversionType, inSign, loSign, fixedChoice, outFreq, loFreq, inFreq, minOrder, maxOrder) and
// whether all products are asked for (allProducts), and the spur levels (hasLevels, levelCells,
// levelsAt, inputLevel, levelFloor), as the program state does; every screen that computes spurs
// describes its mixer through this.
template <typename Answers>
MixerDescription describeMixer(const Answers& answers) {
    const FixedCase fixedCase = fixedCaseOf(answers.fixedChoice, answers.conversionType);
    return MixerDescription{
        .conversionType = answers.conversionType,
        .inSign = answers.inSign,
        .loSign = answers.loSign,
        .fixedCase = fixedCase,
        .side = spurSideOf(fixedCase),
        .outFreq = answers.outFreq,
        .loFreq = answers.loFreq,
        .inFreq = answers.inFreq,
        .minOrder = answers.minOrder,
        .maxOrder = answers.maxOrder,
        .products = answers.allProducts ? ProductSet::all : ProductSet::difference,
        .levels = answers.hasLevels ? std::optional<SpurLevels>(SpurLevels{.table = LevelTable{answers.levelCells},
                                                                           .levelsAt = answers.levelsAt,
                                                                           .inputLevel = answers.inputLevel,
                                                                           .floor = answers.levelFloor})
                                    : std::nullopt};
}

// The frequency that the mixer's fixed case holds fixed: outFreq, loFreq or inFreq (0 for none).
float fixedFrequencyOf(const MixerDescription& mixer);

// The frequency of the port that is neither fixed nor swept, at the two ends of the swept axis,
// and the mean of the two. The case is the one the text code names; without one the two ends
// are not known.
struct OtherPortFrequencies {
    std::optional<float> atMin;
    std::optional<float> atMax;
};

OtherPortFrequencies otherPortFrequencies(FixedCase fixedCase, float conversionType, float outFreq, float loFreq,
                                          float inFreq, float plotMinFreq, float plotMaxFreq);

// (a + b) / 2, computed in double and stored as single.
float meanOf(float a, float b);

}  // namespace mixchart
