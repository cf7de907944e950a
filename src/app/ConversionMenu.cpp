/*
 * Shows the conversion type menu once and turns the answer into the next step of the main loop. It
 * does not loop itself: an unusable answer returns the menu's own step.
 */
#include "app/MainLoop.h"
#include "model/Mixer.h"

namespace mixchart {

namespace {

void drawConversionMenu(Console& console) {
    console.clearScreen();
    console.printLine("                    MIXCHART PROGRAM");
    console.printLine();
    console.printLine("****************  CONVERSION TYPE MENU  ******************");
    console.printLine();
    for (const ConversionType& type : conversionTypes) console.printLine(type.menuLine);
    // 6 and 7 are not in conversionTypes; these lines must agree with the tests in
    // showConversionMenu.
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
    const float answer = console.inputNumber("TYPE YOUR SELECTION AND PRESS RETURN", QuestionMark::no);
    // Must come first: the tests below read conversionType from the state, not the answer, and so
    // rely on what this call stored.
    if (chooseConversionType(state, answer)) return MainStep::fixedFrequencyEntry;
    if (state.conversionType == 6) return MainStep::endProgram;
    if (state.conversionType == 7) return MainStep::information;
    return MainStep::conversionMenu;
}

}  // namespace mixchart
