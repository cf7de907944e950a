/*
 * Asks which frequency is held fixed, then that frequency's value, and hands both to
 * chooseFixedFrequency, which records them in the program state. The screen comes back until the
 * choice is 3 or less, and the second question depends on the choice. An empty answer from that
 * question becomes 0 before it is passed on.
 */
#include <optional>
#include <string_view>

#include "app/MainLoop.h"
#include "model/Mixer.h"

namespace mixchart {

namespace {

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

// The frequency of the case answered; nothing is asked for any other answer.
std::optional<float> askFixedFrequency(float fixedChoice, Console& console) {
    // The comparisons are exact, which suits typed whole numbers: 2 is held exactly as a float and
    // selects the LO question, while 2.5 matches no case and ends in nullopt.
    if (fixedChoice == 1) {
        console.printLine();
        return console.inputNumber("        TYPE IN THE OUTPUT FREQ: ", QuestionMark::no);
    }
    if (fixedChoice == 2) return console.inputNumber("TYPE IN THE LO FREQ ", QuestionMark::no);
    if (fixedChoice == 3) return console.inputNumber("TYPE IN THE INPUT FREQ ", QuestionMark::no);
    return std::nullopt;
}

}  // namespace

void runFixedFrequencyEntry(ProgramState& state, Console& console) {
    float fixedChoice = 0;
    do {
        drawFixedFrequencyScreen(state, console);
        fixedChoice = console.inputNumber("        1=FIXED OUTPUT 2=FIXED LO  3=FIXED INPUT ", QuestionMark::no);
    } while (fixedChoice > 3);
    // Any other answer (0, negative, a fraction) asks nothing and changes nothing but fixedChoice.
    chooseFixedFrequency(state, fixedChoice, askFixedFrequency(fixedChoice, console).value_or(0));
}

}  // namespace mixchart
