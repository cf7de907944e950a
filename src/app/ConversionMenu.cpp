#include <array>
#include <optional>
#include <string_view>

#include "app/MainLoop.h"
#include "model/Mixer.h"
#include "model/MixerTexts.h"

namespace mixchart {

namespace {

// Answers 1 to 5, in menu order; their signs and titles are the model's.
constexpr std::array<std::string_view, 5> conversionTypeLines{
    "   1 = LOW SIDE INJECTION, DOWN CONVERTER:   Fin>LO>Fout",
    "   2 = HIGH SIDE INJECTION, DOWN CONVERTER:  LO>Fin>Fout",
    "   3 = LOW SIDEBAND, UP CONVERTER:           LO>Fout>Fin",
    "   4 = LOW SIDE INJECTION, UP CONVERTER:     Fout>Fin>LO",
    "   5 = HIGH SIDE INJECTION, UP CONVERTER:    Fout>LO>Fin",
};

void drawConversionMenu(Console& console) {
    console.clearScreen();
    console.printLine("                    MIXCHART PROGRAM");
    console.printLine();
    console.printLine("****************  CONVERSION TYPE MENU  ******************");
    console.printLine();
    for (const std::string_view line : conversionTypeLines) console.printLine(line);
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

    if (const std::optional<ConversionSigns> signs = conversionSigns(state.conversionType)) {
        state.inSign = signs->inSign;
        state.loSign = signs->loSign;
        state.modeTitle = conversionTitle(state.conversionType);
        return MainStep::fixedFrequencyEntry;
    }
    if (state.conversionType == 6) return MainStep::endProgram;
    if (state.conversionType == 7) return MainStep::information;
    return MainStep::conversionMenu;
}

}  // namespace mixchart
