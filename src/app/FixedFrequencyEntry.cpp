#include <string_view>

#include "app/MainLoop.h"
#include "model/Mixer.h"
#include "model/MixerTexts.h"

namespace mixchart {

namespace {

// The captions, relation and mode code of the case just answered, and its frequency.
void apply(ProgramState& state, float frequency) {
    const FixedCase fixedCase = fixedCaseOf(state.fixedChoice, state.conversionType);
    const FixedCaseTexts texts = fixedCaseTexts(fixedCase);
    state.fixedLabel = texts.fixedLabel;
    state.fixedFreq = frequency;
    state.otherLabel = texts.otherLabel;
    state.formulaText = texts.formulaText;
    state.fixedMode = fixedModeCode(fixedCase);
    state.axisName = texts.axisName;
    state.axisSymbol = texts.axisSymbol;
}

void drawFixedFrequencyScreen(const ProgramState& state, Console& console) {
    console.clearScreen();
    console.print({.items = {std::string_view("               "), std::string_view(state.modeTitle)}});
    console.printLine();
    console.printLine("        PLEASE INDICATE BELOW WHICH OF THE INDICATED");
    console.printLine("        PARAMETERS IS A FIXED FREQUENCY");
    console.printLine();
    console.printLine("        TYPE IN YOUR CHOICE AND PRESS RETURN OR ENTER");
    console.printLine();
}

}  // namespace

void runFixedFrequencyEntry(ProgramState& state, Console& console) {
    do {
        drawFixedFrequencyScreen(state, console);
        state.fixedChoice = console.inputNumber("        1=FIXED OUTPUT 2=FIXED LO  3=FIXED INPUT ", QuestionMark::no);
    } while (state.fixedChoice > 3);

    if (state.fixedChoice == 1) {
        console.printLine();
        state.outFreq = console.inputNumber("        TYPE IN THE OUTPUT FREQ: ", QuestionMark::no);
        apply(state, state.outFreq);
    } else if (state.fixedChoice == 2) {
        state.loFreq = console.inputNumber("TYPE IN THE LO FREQ ", QuestionMark::no);
        apply(state, state.loFreq);  // the case follows the conversion type
    } else if (state.fixedChoice == 3) {
        state.inFreq = console.inputNumber("TYPE IN THE INPUT FREQ ", QuestionMark::no);
        apply(state, state.inFreq);
    }
    // Any other answer (0, negative, a fraction) asks nothing and changes nothing.
}

}  // namespace mixchart
