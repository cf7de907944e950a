// The conversion types and the dialogs' effects, against what each type and fixed case means:
// the order of Fin, LO and Fout that a type's title states, and which frequency a fixed case
// holds, which it sweeps and what its captions say.
#include "model/ConversionTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "../state/ProgramStateFields.h"
#include "model/Mixer.h"

namespace mixchart {
namespace {

using testing::earlierPassState;
using testing::stateFields;

// The order of the three frequencies, largest first, that each type's menu line and title end
// with; a down-converter's output lies below its input.
const struct TitledOrder {
    float type;
    const char* order;
    bool down;
} titledOrders[] = {
    {1, "Fin>LO>Fout", true},  {2, "LO>Fin>Fout", true},  {3, "LO>Fout>Fin", false},
    {4, "Fout>Fin>LO", false}, {5, "Fout>LO>Fin", false},
};

// The names of an order such as "Fin>LO>Fout", largest first.
std::vector<std::string> namesOf(std::string_view order) {
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t end = order.find('>', start);
        names.emplace_back(order.substr(start, end - start));
        if (end == std::string_view::npos) return names;
        start = end + 1;
    }
}

TEST(ConversionTypes, TheSignsGiveTheOrderTheTitleStates) {
    for (const TitledOrder& t : titledOrders) {
        SCOPED_TRACE(t.order);
        ProgramState state;
        ASSERT_TRUE(chooseConversionType(state, t.type));
        EXPECT_EQ(state.conversionType, t.type);
        EXPECT_TRUE(state.modeTitle.ends_with(std::string(": ") + t.order)) << state.modeTitle;
        EXPECT_TRUE(state.modeTitle.starts_with(t.down ? "DOWNCONVERTER" : "UPCONVERTER")) << state.modeTitle;
        const ConversionType* type = conversionTypeOf(t.type);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->menuLine.ends_with(t.order)) << type->menuLine;

        // Positive Fin and Flo on a grid, with the wanted output Fout = inSign*Fin + loSign*Flo.
        const std::vector<std::string> names = namesOf(t.order);
        ASSERT_EQ(names.size(), 3u);
        const bool outputLargest = names[0] == "Fout";
        int inOrder = 0;
        for (int fin = 1; fin <= 12; ++fin) {
            for (int flo = 1; flo <= 12; ++flo) {
                const float fout = state.inSign * static_cast<float>(fin) + state.loSign * static_cast<float>(flo);
                if (!(fout > 0)) continue;
                // A sum exceeds both inputs; a difference of two positive frequencies stays below
                // the larger.
                const float larger = static_cast<float>(std::max(fin, flo));
                EXPECT_EQ(fout > larger, outputLargest) << "Fin " << fin << " Flo " << flo << " Fout " << fout;
                const auto valueOf = [&](const std::string& name) {
                    return name == "Fin" ? static_cast<float>(fin) : name == "LO" ? static_cast<float>(flo) : fout;
                };
                if (valueOf(names[0]) > valueOf(names[1]) && valueOf(names[1]) > valueOf(names[2])) {
                    ++inOrder;
                    EXPECT_EQ(fout < static_cast<float>(fin), t.down);
                }
            }
        }
        EXPECT_GT(inOrder, 0) << "no positive Fin and Flo give the order " << t.order;
    }
}

TEST(ConversionTypes, AnAnswerThatIsNoTypeIsKeptAndChangesNothingElse) {
    for (const float answer : {0.0f, 6.0f, 7.0f, 2.5f, -1.0f, 1.0001f, 0.99999994f}) {
        SCOPED_TRACE(answer);
        ProgramState state = earlierPassState();
        ProgramState expected = state;
        expected.conversionType = answer;
        EXPECT_FALSE(chooseConversionType(state, answer));
        EXPECT_EQ(stateFields(state), stateFields(expected));
    }
    // A type changes its number, its signs and its title, and nothing else.
    ProgramState state = earlierPassState();
    ASSERT_TRUE(chooseConversionType(state, 3));
    ProgramState expected = earlierPassState();
    expected.conversionType = 3;
    expected.inSign = state.inSign;
    expected.loSign = state.loSign;
    expected.modeTitle = state.modeTitle;
    EXPECT_EQ(stateFields(state), stateFields(expected));
}

// What a fixed-frequency answer of 1, 2 or 3 leaves: the field that takes the frequency and the
// case's captions, relation, code and swept frequency.
struct FixedCaseExpected {
    float ProgramState::*field;
    const char* fixedLabel;
    const char* otherLabel;
    const char* formulaText;
    const char* fixedMode;
    const char* axisName;
    const char* axisSymbol;
};

// The output fixed sweeps the input; the input fixed sweeps the output; the LO fixed sweeps the
// input of a down-converter and the output of an up-converter, the frequency on the side of the
// spurs. The third port is the one neither fixed nor swept.
FixedCaseExpected expectedFor(float fixedChoice, bool downConverter) {
    const char* inputSide = "N*Fx + M*Flo = Fout";
    const char* outputSide = "Fx = N*Fin + M*Flo";
    if (fixedChoice == 1) {
        return {&ProgramState::outFreq, "FIXED OUT=", "LO FREQ=", inputSide, "FXDOUT", "INPUT", "Fin"};
    }
    if (fixedChoice == 3) {
        return {&ProgramState::inFreq, "FIXED IN=", "LO FREQ=", outputSide, "FXDIN", "OUTPUT", "Fout"};
    }
    if (downConverter) {
        return {&ProgramState::loFreq, "FIXED LO=", "OUT FREQ=", inputSide, "FXDLO1", "INPUT", "Fin"};
    }
    return {&ProgramState::loFreq, "FIXED LO=", "IN FREQ=", outputSide, "FXDLO2", "OUTPUT", "Fout"};
}

TEST(ChooseFixedFrequency, EachTypeAndFixedPort) {
    for (const TitledOrder& t : titledOrders) {
        for (const float fixedChoice : {1.0f, 2.0f, 3.0f}) {
            SCOPED_TRACE(std::string(t.order) + ", fixed choice " + std::to_string(fixedChoice));
            ProgramState state = earlierPassState();
            chooseConversionType(state, t.type);
            const FixedCaseExpected e = expectedFor(fixedChoice, t.down);
            ProgramState expected = state;
            expected.fixedChoice = fixedChoice;
            expected.*e.field = -70.5f;
            expected.fixedFreq = -70.5f;
            expected.fixedLabel = e.fixedLabel;
            expected.otherLabel = e.otherLabel;
            expected.formulaText = e.formulaText;
            expected.fixedMode = e.fixedMode;
            expected.axisName = e.axisName;
            expected.axisSymbol = e.axisSymbol;

            chooseFixedFrequency(state, fixedChoice, -70.5f);
            EXPECT_EQ(stateFields(state), stateFields(expected));

            // The mixer it describes holds that frequency fixed, its spurs on the swept side.
            const MixerDescription mixer = describeMixer(state);
            EXPECT_EQ(fixedFrequencyOf(mixer), -70.5f);
            EXPECT_EQ(mixer.side, std::string(e.axisName) == "INPUT" ? SpurSide::input : SpurSide::output);
        }
    }
}

TEST(ChooseFixedFrequency, AnyOtherAnswerChangesNothingButTheAnswer) {
    for (const float fixedChoice : {0.0f, 2.5f, 1.5f, -1.0f, -2.0f, 0.99999994f, 3.0000002f}) {
        SCOPED_TRACE(fixedChoice);
        ProgramState state = earlierPassState();
        chooseConversionType(state, 1);
        ProgramState expected = state;
        expected.fixedChoice = fixedChoice;
        chooseFixedFrequency(state, fixedChoice, 70);
        EXPECT_EQ(stateFields(state), stateFields(expected));
        EXPECT_EQ(describeMixer(state).fixedCase, FixedCase::none);
    }
}

}  // namespace
}  // namespace mixchart
