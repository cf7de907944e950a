// The conversion menu, the fixed-frequency and order dialogs, driven through the console with
// scripted keys.
#include <gtest/gtest.h>

#include "../console/ScriptedDevice.h"
#include "../model/MixerAnswers.h"
#include "../state/ProgramStateFields.h"
#include "app/MainLoop.h"
#include "model/Mixer.h"

namespace mixchart {
namespace {

using testing::earlierPassState;
using testing::ScriptedDevice;
using testing::stateFields;

// Fixture with a scripted console and a state that starts all zero and empty. The console is built
// from the device and the printer, so both must stay declared above it: members are initialised in
// declaration order.
class DialogTest : public ::testing::Test {
protected:
    std::string row(int r) const { return console.screen().rowText(r); }

    ScriptedDevice device;
    testing::PrinterSink printer;
    Console console{device, printer};
    ProgramState state;
};

// Sets the conversion type directly instead of through the menu, so each row tests the
// fixed-frequency dialog alone.
TEST_F(DialogTest, FixedFrequencyCasesFollowTheChoiceAndConversionType) {
    struct Case {
        float conversionType;
        const char* keys;
        const char* fixedMode;
        const char* axisName;
        const char* axisSymbol;
        const char* otherLabel;
        const char* fixedLabel;
        const char* formulaText;
    };
    // Only choice 2 depends on the conversion type here: types 1 and 2 give FXDLO1 with the input
    // on the axis, types 3 to 5 give FXDLO2 with the output on it. Choices 1 and 3 give the same
    // texts for both types listed with them.
    const Case cases[] = {
        {1, "1\n70\n", "FXDOUT", "INPUT", "Fin", "LO FREQ=", "FIXED OUT=", "N*Fx + M*Flo = Fout"},
        {4, "1\n70\n", "FXDOUT", "INPUT", "Fin", "LO FREQ=", "FIXED OUT=", "N*Fx + M*Flo = Fout"},
        {1, "2\n70\n", "FXDLO1", "INPUT", "Fin", "OUT FREQ=", "FIXED LO=", "N*Fx + M*Flo = Fout"},
        {2, "2\n70\n", "FXDLO1", "INPUT", "Fin", "OUT FREQ=", "FIXED LO=", "N*Fx + M*Flo = Fout"},
        {3, "2\n70\n", "FXDLO2", "OUTPUT", "Fout", "IN FREQ=", "FIXED LO=", "Fx = N*Fin + M*Flo"},
        {4, "2\n70\n", "FXDLO2", "OUTPUT", "Fout", "IN FREQ=", "FIXED LO=", "Fx = N*Fin + M*Flo"},
        {5, "2\n70\n", "FXDLO2", "OUTPUT", "Fout", "IN FREQ=", "FIXED LO=", "Fx = N*Fin + M*Flo"},
        {2, "3\n70\n", "FXDIN", "OUTPUT", "Fout", "LO FREQ=", "FIXED IN=", "Fx = N*Fin + M*Flo"},
        {5, "3\n70\n", "FXDIN", "OUTPUT", "Fout", "LO FREQ=", "FIXED IN=", "Fx = N*Fin + M*Flo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.conversionType) + " keys " + c.keys);
        // A new state for each row, so that a text left by the row before cannot satisfy the
        // checks.
        ProgramState fresh;
        fresh.conversionType = c.conversionType;
        device.type(c.keys);
        runFixedFrequencyEntry(fresh, console);
        EXPECT_EQ(fresh.fixedMode, c.fixedMode);
        EXPECT_EQ(fresh.axisName, c.axisName);
        EXPECT_EQ(fresh.axisSymbol, c.axisSymbol);
        EXPECT_EQ(fresh.otherLabel, c.otherLabel);
        EXPECT_EQ(fresh.fixedLabel, c.fixedLabel);
        EXPECT_EQ(fresh.formulaText, c.formulaText);
        EXPECT_EQ(fresh.fixedFreq, 70.0f);
    }
}

// Two passes over one state. The prompt's place depends on the choice: the output frequency is
// asked on row 10 with row 9 left blank, the input frequency on row 9 itself.
TEST_F(DialogTest, FixedFrequencyPromptsStandWhereTheyBelong) {
    state.modeTitle = "DOWNCONVERTER: Fin>LO>Fout";
    device.type("1\n70\n");
    runFixedFrequencyEntry(state, console);
    EXPECT_EQ(row(1), "               DOWNCONVERTER: Fin>LO>Fout");
    EXPECT_EQ(row(8), "        1=FIXED OUTPUT 2=FIXED LO  3=FIXED INPUT 1");
    EXPECT_EQ(row(9), "");
    EXPECT_EQ(row(10), "        TYPE IN THE OUTPUT FREQ: 70");
    EXPECT_EQ(state.outFreq, 70.0f);

    device.type("3\n-5\n");
    runFixedFrequencyEntry(state, console);
    EXPECT_EQ(row(9), "TYPE IN THE INPUT FREQ -5");
    // A negative frequency is taken as typed, with no redraw.
    EXPECT_EQ(state.inFreq, -5.0f);
    EXPECT_EQ(state.fixedFreq, -5.0f);
    EXPECT_EQ(state.outFreq, 70.0f);  // kept from the earlier pass
}

// An answer above 3 is asked again, while one that is at most 3 but not exactly 1, 2 or 3 ends the
// dialog without a frequency.
TEST_F(DialogTest, FixedChoiceAbove3RedrawsAndOtherAnswersChangeNothing) {
    device.type("4\n3.5\n2\n100\n");
    runFixedFrequencyEntry(state, console);
    EXPECT_EQ(device.waits.size(), 4u);  // two redraws, the choice, the LO frequency
    EXPECT_EQ(row(9), "TYPE IN THE LO FREQ 100");
    // Taken after the LO pass, so the fields compared below hold real values (FXDLO2's or FXDLO1's
    // texts, 100) and an accidental reset to empty or zero would show.
    const ProgramState before = state;

    for (const char* answer : {"0\n", "\n", "2.5\n", "-1\n", "1.5\n"}) {
        SCOPED_TRACE(answer);
        device.waits.clear();
        device.type(answer);
        runFixedFrequencyEntry(state, console);
        EXPECT_EQ(device.waits.size(), 1u);  // no frequency prompt
        EXPECT_EQ(state.fixedMode, before.fixedMode);
        EXPECT_EQ(state.fixedFreq, before.fixedFreq);
        EXPECT_EQ(state.loFreq, before.loFreq);
        EXPECT_EQ(state.otherLabel, before.otherLabel);
    }
    // The choice itself is stored even when it selects no case: 1.5 is the last answer of the
    // loop.
    EXPECT_EQ(state.fixedChoice, 1.5f);
}

// The menus' dialogs leave exactly the state that the model's effects of the same answers leave,
// from a state that an earlier pass left.
TEST_F(DialogTest, TheConversionMenuLeavesWhatTheTypesEffectLeaves) {
    // The five types come first, then answers that name none. Each is typed once, so a menu that
    // asked again would run out of keys and throw.
    for (const float answer : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 0.0f, 6.0f, 7.0f, 2.5f, -3.0f}) {
        SCOPED_TRACE(answer);
        ProgramState menu = earlierPassState();
        // Copied before either side changes, so both start from the same earlier pass.
        ProgramState expected = menu;
        chooseConversionType(expected, answer);
        device.type(std::to_string(answer) + "\n");
        showConversionMenu(menu, console);
        EXPECT_EQ(stateFields(menu), stateFields(expected));
    }
}

TEST_F(DialogTest, TheFixedFrequencyDialogLeavesWhatTheFixedFrequencyEffectLeaves) {
    const struct {
        const char* keys;
        // Where the choice selects no case no frequency is typed, and the 0 is only a filler. In
        // the fourth row 0 is a typed frequency, and the refused 4 and 3.5 must leave no trace in
        // the state.
        float fixedChoice, frequency;  // the answers the keys give
    } answers[] = {
        {"1\n70\n", 1, 70}, {"2\n-5\n", 2, -5}, {"3\n1E3\n", 3, 1000}, {"4\n3.5\n2\n0\n", 2, 0},
        {"0\n", 0, 0},      {"\n", 0, 0},       {"2.5\n", 2.5f, 0},    {"-1\n", -1, 0},
    };
    for (const float type : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        for (const auto& a : answers) {
            SCOPED_TRACE("type " + std::to_string(type) + ", keys " + a.keys);
            ProgramState dialog = earlierPassState();
            chooseConversionType(dialog, type);
            // Copied after the type is chosen, so any difference comes from the fixed-frequency
            // step.
            ProgramState expected = dialog;
            chooseFixedFrequency(expected, a.fixedChoice, a.frequency);
            device.type(a.keys);
            runFixedFrequencyEntry(dialog, console);
            EXPECT_EQ(stateFields(dialog), stateFields(expected));
        }
    }
}

TEST_F(DialogTest, TheThreeDialogsDescribeTheMixerThatTheTestsBuild) {
    // The mixers that the model's tests build through the effects, here typed into the dialogs.
    const struct {
        // One script feeds all three dialogs in turn, so each must consume exactly its own
        // answers. In the last row 2.5 asks for no frequency, and 3 and 7 are therefore the
        // orders; a frequency prompt would swallow the 3.
        const char* keys;
        // The extreme values check that typed digits become the exact float: -0.99999994 reads as
        // -1 + 2^-24, the float next to -1 on the side of zero, and 1E-45 as the smallest positive
        // one.
        ProgramState mixer;
    } cases[] = {
        {"1\n2\n100\n2\n4\n", testing::mixerState(1, testing::FixedPort::lo, 100, 2, 4)},
        {"4\n3\n-0.99999994\n19\n20\n", testing::mixerState(4, testing::FixedPort::in, -1 + 0x1p-24f, 19, 20)},
        {"2\n1\n1E-45\n2\n2.5\n", testing::mixerState(2, testing::FixedPort::out, 1e-45f, 2, 2.5)},
        {"5\n2.5\n3\n7\n", testing::mixerState(5, 2.5f, 0, 3, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ProgramState dialogs;
        device.type(c.keys);
        showConversionMenu(dialogs, console);
        runFixedFrequencyEntry(dialogs, console);
        runOrderEntry(dialogs, console);
        EXPECT_EQ(stateFields(dialogs), stateFields(c.mixer));
    }
}

TEST_F(DialogTest, OrderRangeRefusals) {
    // Minimum 1 and Enter redraw; maximum 25 is asked again on the next line; 5 to 5 is refused
    // with a message and a key wait; then 2.5 to 7.5 is taken as typed.
    device.type("1\n\n2\n25\n20");
    // The final 20 has no Enter, so the keys run out in the middle of that answer and the screen
    // keeps all three prompts for the checks below.
    EXPECT_THROW(runOrderEntry(state, console), ProgramTermination);
    // The refused 1 and the empty answer are gone because a bad minimum redraws the screen; the
    // refused 25 stays on row 6 because only the maximum is asked again.
    EXPECT_EQ(row(5), "        MINIMUM ORDER SPUR=?? 2");
    EXPECT_EQ(row(6), "        MAXIMUM ORDER SPUR=?? 25");
    EXPECT_EQ(row(7), "        MAXIMUM ORDER SPUR=?? 20");

    // The x answers the key wait after 5 to 5. The waits are therefore minimum, maximum, key,
    // minimum, maximum, which makes the key wait index 2 of five.
    ScriptedDevice fresh("5\n5\nx2.5\n7.5\n");
    Console other{fresh, printer};
    runOrderEntry(state, other);
    EXPECT_EQ(state.minOrder, 2.5f);
    EXPECT_EQ(state.maxOrder, 7.5f);
    ASSERT_EQ(fresh.waits.size(), 5u);
    EXPECT_EQ(fresh.waits[2], WaitKind::key);
    // Back on row 5: after the message the dialog starts over from the top.
    EXPECT_EQ(other.screen().rowText(5), "        MINIMUM ORDER SPUR=?? 2.5");
}

TEST_F(DialogTest, NonIncreasingRangeShowsTheMessage) {
    // Equal orders, a minimum above the maximum, and an empty maximum, which counts as 0 and so
    // lies below 2. The 30 also shows that a large minimum is not refused by itself but only in
    // the comparison.
    for (const char* keys : {"5\n5\n", "30\n20\n", "2\n\n"}) {
        SCOPED_TRACE(keys);
        ScriptedDevice fresh(keys);
        Console other{fresh, printer};
        EXPECT_THROW(runOrderEntry(state, other), ProgramTermination);  // keys end at the key wait
        EXPECT_EQ(other.screen().rowText(7), "THE MINIMUM ORDER MUST BE LESS THAN THE MAXIMUM ORDER");
        EXPECT_EQ(other.screen().rowText(8), "PRESS ANY KEY TO CONTINUE...");
        EXPECT_EQ(fresh.waits.back(), WaitKind::key);
    }
}

}  // namespace
}  // namespace mixchart
