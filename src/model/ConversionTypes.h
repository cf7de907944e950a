// What a conversion type is and what each fixed-frequency case means: the one place that says
// so. The menus, the dialogs, the report, the chart, the commands and the exports all read these
// two tables.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/Products.h"

namespace mixchart {

// The wanted product Fout = inSign * Fin + loSign * Flo.
struct ConversionSigns {
    float inSign;
    float loSign;
};

// Which frequency is fixed; a fixed LO is a case of its own for the down-converter types (1 and
// 2) and for the up-converter types (3, 4, 5).
enum class FixedCase { none, fixedOutput, fixedLoDown, fixedLoUp, fixedInput };

// With a fixed output or input, the LO at a swept frequency F: F + the fixed frequency, or
// |F - the fixed frequency|.
enum class LoRule { sum, distance };

struct ConversionType {
    float number;                 // the answer at the conversion-type menu
    ConversionSigns signs;        // of the wanted product
    std::string_view menuLine;    // its line in the conversion-type menu
    std::string_view modeTitle;   // the short title later screens show
    std::string_view reportLine;  // the report heading's line
    FixedCase fixedLo;            // the case of a fixed LO: fixedLoDown sweeps the input, fixedLoUp the output
    LoRule loRule;                // the chart's third port when the output or the input is fixed
};

inline constexpr std::array<ConversionType, 5> conversionTypes{{
    {1,
     {+1, -1},
     "   1 = LOW SIDE INJECTION, DOWN CONVERTER:   Fin>LO>Fout",
     "DOWNCONVERTER: Fin>LO>Fout",
     "     LOW SIDE INJECTION, DOWN-CONVERTER: FIN>LO>FOUT",
     FixedCase::fixedLoDown,
     LoRule::distance},
    {2,
     {-1, +1},
     "   2 = HIGH SIDE INJECTION, DOWN CONVERTER:  LO>Fin>Fout",
     "DOWNCONVERTER: LO>Fin>Fout",
     "     HIGH SIDE INJECTION, DOWN-CONVERTER: FLO>FIN>FOUT",
     FixedCase::fixedLoDown,
     LoRule::sum},
    {3,
     {-1, +1},
     "   3 = LOW SIDEBAND, UP CONVERTER:           LO>Fout>Fin",
     "UPCONVERTER: LO>Fout>Fin",
     "     LOW SIDEBAND (HSI), UP-CONVERTER:    FLO>FOUT>FIN",
     FixedCase::fixedLoUp,
     LoRule::sum},
    {4,
     {+1, +1},
     "   4 = LOW SIDE INJECTION, UP CONVERTER:     Fout>Fin>LO",
     "UPCONVERTER: Fout>Fin>LO",
     "     LOW SIDE INJECTION, UP-CONVERTER:   FOUT>FIN>FLO",
     FixedCase::fixedLoUp,
     LoRule::distance},
    {5,
     {+1, +1},
     "   5 = HIGH SIDE INJECTION, UP CONVERTER:    Fout>LO>Fin",
     "UPCONVERTER: Fout>LO>Fin",
     "     HIGH SIDE INJECTION, UP-CONVERTER:  FOUT>FLO>FIN",
     FixedCase::fixedLoUp,
     LoRule::distance},
}};

// The type whose number the answer is (compared exactly); none for any other answer.
const ConversionType* conversionTypeOf(float answer);

struct FixedCaseTraits {
    FixedCase fixedCase;
    float fixedChoice;             // the answer at the fixed-frequency question: 1, 2 or 3
    std::string_view port;         // the commands' name of the fixed port: "out", "lo", "in"
    std::string_view code;         // the case's text code
    SpurSide side;                 // where the spurs lie, and so which frequency is swept
    std::string_view fixedLabel;   // the fixed frequency's caption
    std::string_view otherLabel;   // the port that is neither fixed nor swept
    std::string_view formulaText;  // the spur relation
    std::string_view axisName;     // the swept frequency: "INPUT" or "OUTPUT"
    std::string_view axisSymbol;   // ... "Fin" or "Fout"
    std::string_view reportLabel;  // the report heading's line of the fixed frequency
    std::string_view words;        // the fixed frequency in words, as the plan names it
};

inline constexpr std::array<FixedCaseTraits, 4> fixedCases{{
    {FixedCase::fixedOutput, 1, "out", "FXDOUT", SpurSide::input, "FIXED OUT=", "LO FREQ=", "N*Fx + M*Flo = Fout",
     "INPUT", "Fin", "     FIXED FREQUENCY OUT= ", "fixed output"},
    {FixedCase::fixedLoDown, 2, "lo", "FXDLO1", SpurSide::input, "FIXED LO=", "OUT FREQ=", "N*Fx + M*Flo = Fout",
     "INPUT", "Fin", "     FIXED FREQUENCY LO= ", "fixed LO"},
    {FixedCase::fixedLoUp, 2, "lo", "FXDLO2", SpurSide::output, "FIXED LO=", "IN FREQ=", "Fx = N*Fin + M*Flo", "OUTPUT",
     "Fout", "     FIXED FREQUENCY LO= ", "fixed LO"},
    {FixedCase::fixedInput, 3, "in", "FXDIN", SpurSide::output, "FIXED IN=", "LO FREQ=", "Fx = N*Fin + M*Flo", "OUTPUT",
     "Fout", "     FIXED FREQUENCY IN= ", "fixed input"},
}};

// The case of an answer at the fixed-frequency question (1 output, 2 LO, 3 input, compared
// exactly) for a conversion type: a fixed LO is the type's own case, and fixedLoUp for a number
// that is no type. None for any other answer.
FixedCase fixedCaseOf(float fixedChoice, float conversionType);

// The case's row; none for FixedCase::none.
const FixedCaseTraits* traitsOf(FixedCase fixedCase);

// The case that a text code names exactly; none for any other text.
FixedCase fixedCaseOfCode(std::string_view code);

// The fixed-frequency answer that a port's name stands for ("out" 1, "lo" 2, "in" 3).
std::optional<float> fixedChoiceOfPort(std::string_view port);

}  // namespace mixchart
