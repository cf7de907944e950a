// The mixer as the dialogs describe it: the conversion type and the signs of its wanted product,
// which frequency is fixed and at what value, and the range of spur orders; and the dialogs'
// effects on the answers they keep, which the menus and the commands share.
#pragma once

#include <optional>
#include <string_view>

#include "model/ConversionTypes.h"
#include "model/Levels.h"
#include "model/Products.h"

namespace mixchart {

// The side of the case's spurs; the input side for none.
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
    std::optional<ProductBox> box;     // with a box of orders
    std::optional<SpurLevels> levels;  // with a level table
};

// Every product of the mixer's set, orders and box, in order (see the other forEachProduct).
template <typename Visit>
void forEachProduct(const MixerDescription& mixer, Visit&& visit) {
    forEachProduct(mixer.products, mixer.minOrder, mixer.maxOrder, mixer.box, visit);
}

// The mixer that the dialogs' answers describe. `answers` keeps them under the dialogs' own names
// (conversionType, inSign, loSign, fixedChoice, outFreq, loFreq, inFreq, minOrder, maxOrder) and
// whether all products are asked for (allProducts), the box of orders (hasBox, boxN, boxM), and
// the spur levels (hasLevels, levelCells, levelsAt, inputLevel, levelFloor), as the program state
// does; every screen that computes spurs describes its mixer through this.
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
        .box = answers.hasBox ? std::optional<ProductBox>(ProductBox{answers.boxN, answers.boxM}) : std::nullopt,
        .levels = answers.hasLevels ? std::optional<SpurLevels>(SpurLevels{.table = LevelTable{answers.levelCells},
                                                                           .levelsAt = answers.levelsAt,
                                                                           .inputLevel = answers.inputLevel,
                                                                           .floor = answers.levelFloor,
                                                                           .file = answers.levelFile})
                                    : std::nullopt};
}

// The field of the frequency that a fixed case (not none) holds fixed: outFreq, loFreq or inFreq.
// `Frequencies` is the mixer's description or the dialogs' answers.
template <typename Frequencies>
auto& fixedFrequencyField(Frequencies& frequencies, FixedCase fixedCase) {
    return fixedCase == FixedCase::fixedOutput  ? frequencies.outFreq
           : fixedCase == FixedCase::fixedInput ? frequencies.inFreq
                                                : frequencies.loFreq;
}

// The frequency that the mixer's fixed case holds fixed (0 for none).
float fixedFrequencyOf(const MixerDescription& mixer);

// The conversion-type menu's answer: kept as typed; for types 1 to 5 also the signs of the wanted
// product and the title. Whether the answer is a type.
template <typename Answers>
bool chooseConversionType(Answers& answers, float answer) {
    answers.conversionType = answer;
    const ConversionType* type = conversionTypeOf(answer);
    if (type == nullptr) return false;
    answers.inSign = type->signs.inSign;
    answers.loSign = type->signs.loSign;
    answers.modeTitle = type->modeTitle;
    return true;
}

// The fixed-frequency answer: kept as typed; for 1, 2 or 3 also the frequency, in its own field
// and as fixedFreq, and the case's captions, relation and code, which for a fixed LO follow the
// conversion type. Any other answer changes nothing else.
template <typename Answers>
void chooseFixedFrequency(Answers& answers, float fixedChoice, float frequency) {
    answers.fixedChoice = fixedChoice;
    const FixedCase fixedCase = fixedCaseOf(fixedChoice, answers.conversionType);
    const FixedCaseTraits* traits = traitsOf(fixedCase);
    if (traits == nullptr) return;
    fixedFrequencyField(answers, fixedCase) = frequency;
    answers.fixedFreq = frequency;
    answers.fixedLabel = traits->fixedLabel;
    answers.otherLabel = traits->otherLabel;
    answers.formulaText = traits->formulaText;
    answers.fixedMode = traits->code;
    answers.axisName = traits->axisName;
    answers.axisSymbol = traits->axisSymbol;
}

// The order dialog's answers, once it takes them: the range of spur orders.
template <typename Answers>
void chooseOrders(Answers& answers, float minOrder, float maxOrder) {
    answers.minOrder = minOrder;
    answers.maxOrder = maxOrder;
}

// The products the command line asks for, the menus' and the commands' alike: all of them or
// the designed set, and the box of orders, if any.
template <typename Answers>
void chooseProductSet(Answers& answers, bool allProducts, const std::optional<ProductBox>& box) {
    answers.allProducts = allProducts;
    answers.hasBox = box.has_value();
    answers.boxN = box ? box->n : 0;
    answers.boxM = box ? box->m : 0;
}

// The frequency of the port that is neither fixed nor swept, at the two ends of the swept axis.
// Without a case the two ends are not known.
struct OtherPortFrequencies {
    std::optional<float> atMin;
    std::optional<float> atMax;
};

OtherPortFrequencies otherPortFrequencies(FixedCase fixedCase, float conversionType, float outFreq, float loFreq,
                                          float inFreq, float plotMinFreq, float plotMaxFreq);

// (a + b) / 2, computed in double and stored as single.
float meanOf(float a, float b);

}  // namespace mixchart
