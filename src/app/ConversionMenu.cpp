#include <array>
#include <string_view>

#include "app/MainLoop.h"

namespace mixchart {

namespace {

struct ConversionType {
    std::string_view menuLine;
    float inSign;
    float loSign;
    std::string_view modeTitle;
};

// Answers 1 to 5, in menu order.
constexpr std::array<ConversionType, 5> conversionTypes{{
    {"   1 = LOW SIDE INJECTION, DOWN CONVERTER:   Fin>LO>Fout", +1, -1, "DOWNCONVERTER: Fin>LO>Fout"},
    {"   2 = HIGH SIDE INJECTION, DOWN CONVERTER:  LO>Fin>Fout", -1, +1, "DOWNCONVERTER: LO>Fin>Fout"},
    {"   3 = LOW SIDEBAND, UP CONVERTER:           LO>Fout>Fin", -1, +1, "UPCONVERTER: LO>Fout>Fin"},
    {"   4 = LOW SIDE INJECTION, UP CONVERTER:     Fout>Fin>LO", +1, +1, "UPCONVERTER: Fout>Fin>LO"},
    {"   5 = HIGH SIDE INJECTION, UP CONVERTER:    Fout>LO>Fin", +1, +1, "UPCONVERTER: Fout>LO>Fin"},
}};

void drawConversionMenu(Console& console) {
    console.clearScreen();
    console.printLine("                    MIXCHART PROGRAM");
    console.printLine();
    console.printLine("****************  CONVERSION TYPE MENU  ******************");
    console.printLine();
    for (const ConversionType& type : conversionTypes) console.printLine(type.menuLine);
    console.printLine("   6 = EXIT PROGRAM");
    console.printLine("   7 = PROGRAM INFORMATION");
    console.printLine();
    console.printLine();
    console.printLine("NOTE: USE THE SAME UNITS FOR ALL FREQUENCIES ENTERED, KHZ, MHZ, ETC.");
    console.printLine();
}

}  // namespace

MainStep showConversionMenu(ProgramState& state, Console& console) {
    drawConversionMenu(console);
    state.conversionType = console.inputNumber("TYPE YOUR SELECTION AND PRESS RETURN", QuestionMark::no);

    for (std::size_t i = 0; i < conversionTypes.size(); ++i) {
        if (state.conversionType == static_cast<float>(i + 1)) {
            state.inSign = conversionTypes[i].inSign;
            state.loSign = conversionTypes[i].loSign;
            state.modeTitle = conversionTypes[i].modeTitle;
            return MainStep::fixedFrequencyEntry;
        }
    }
    if (state.conversionType == 6) return MainStep::endProgram;
    if (state.conversionType == 7) return MainStep::information;
    return MainStep::conversionMenu;
}

}  // namespace mixchart
