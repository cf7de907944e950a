/*
 * Feeds scripted keystrokes to a console and checks what it leaves on its text screen, along with
 * the beeps and waits the device records. The output tests print items and read the rows and
 * cursor back. The entry tests queue their keys before asking for a number, since the console
 * takes them from the device, then compare the echo and, where the entry completes, the number.
 */
#include "console/Console.h"

#include <gtest/gtest.h>

#include <string>

#include "ScriptedDevice.h"

namespace mixchart {
namespace {

using testing::ScriptedDevice;

class ConsoleTest : public ::testing::Test {
protected:
    std::string row(int r) const { return console.screen().rowText(r); }
    int cursorRow() const { return console.screen().row(); }
    int cursorColumn() const { return console.screen().column(); }

    // Members are built in declaration order, so device and printer must stand before the console
    // constructed from them.
    ScriptedDevice device;
    testing::PrinterSink printer;
    Console console{device, printer};
};

TEST_F(ConsoleTest, LineBreakOnRow24ScrollsThePrintWindowOnly) {
    console.locate(25, 1);
    console.print({.items = {std::string_view("ROW 25")}, .ending = Ending::none});
    console.locate(1, 1);
    for (int i = 1; i <= 24; ++i) console.printLine("LINE " + std::to_string(i));

    EXPECT_EQ(row(1), "LINE 2");
    EXPECT_EQ(row(23), "LINE 24");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "ROW 25");
    EXPECT_EQ(cursorRow(), 24);
    EXPECT_EQ(cursorColumn(), 1);
}

TEST_F(ConsoleTest, DeferredWrapAtColumn80) {
    const std::string full(80, 'X');
    console.print({.items = {std::string_view(full)}, .ending = Ending::none});
    EXPECT_EQ(cursorRow(), 1);
    // Column 81 means the row is full and the wrap still pending; only a further character or a
    // line break moves the cursor down.
    EXPECT_EQ(cursorColumn(), 81);

    // A line break after exactly 80 characters leaves no empty row.
    console.printLine();
    console.printLine("NEXT");
    EXPECT_EQ(row(1), full);
    EXPECT_EQ(row(2), "NEXT");

    // A character after column 80 goes to the next row first.
    console.print({.items = {std::string_view(full)}, .ending = Ending::none});
    console.locate(3, 80);
    console.print({.items = {std::string_view("A"), std::string_view("B")}, .ending = Ending::none});
    EXPECT_EQ(row(3).back(), 'A');
    EXPECT_EQ(row(4), "B");
}

TEST_F(ConsoleTest, FitRuleMovesItemsThatDoNotFitToTheNextLine) {
    const std::string used(74, '.');  // six columns left
    console.print({.items = {std::string_view(used), std::string_view("ABCDEFG")}});
    EXPECT_EQ(row(1), used);
    EXPECT_EQ(row(2), "ABCDEFG");

    // A free-format number counts with its trailing space: " 123.5 " needs 7 columns.
    console.print({.items = {std::string_view(used), 123.5f}});
    EXPECT_EQ(row(3), used);
    EXPECT_EQ(row(4), " 123.5");

    // Exactly fitting stays on the line.
    console.print({.items = {std::string_view(used), std::string_view("ABCDEF")}});
    EXPECT_EQ(row(5), used + "ABCDEF");

    // Masked numbers are written without the check.
    console.print({.items = {std::string_view(used), 123.5f}, .mask = "+###.###"});
    // The mask yields the eight characters +123.500; six fill row 6 and the last two run on into
    // row 7.
    EXPECT_EQ(row(6), used + "+123.5");
    EXPECT_EQ(row(7), "00");

    // A text longer than 80 columns on an empty line starts at column 1 and continues below.
    const std::string longText(85, 'L');
    console.clearScreen();
    console.printLine(longText);
    EXPECT_EQ(row(1), std::string(80, 'L'));
    EXPECT_EQ(row(2), "LLLLL");
}

TEST_F(ConsoleTest, ItemsAbutAndFreeFormatLeavesItsTrailingSpace) {
    console.print({.items = {std::string_view("FIXED OUT="), 70.0f}, .ending = Ending::none});
    EXPECT_EQ(row(1), "FIXED OUT= 70");
    // Ten characters of text, a sign place, 70 and a trailing space make 14, so the cursor stands
    // in column 15.
    EXPECT_EQ(cursorColumn(), 15);
    console.print({.items = {std::int16_t{-12}, std::string_view("|")}});
    EXPECT_EQ(row(1), "FIXED OUT= 70 -12 |");
}

TEST_F(ConsoleTest, EntryWithoutQuestionMarkEchoesAfterThePrompt) {
    device.type("6");
    float value = 0;
    // No Enter is queued, so the entry ends in ProgramTermination once the keys run out, with the
    // echo still beside the prompt.
    EXPECT_THROW(value = console.inputNumber("TYPE YOUR SELECTION AND PRESS RETURN", QuestionMark::no),
                 ProgramTermination);
    EXPECT_EQ(row(1), "TYPE YOUR SELECTION AND PRESS RETURN6");
    EXPECT_EQ(cursorColumn(), 38);

    device.type("\n");
    console.clearScreen();
    EXPECT_EQ(console.inputNumber("FREQ= ", QuestionMark::yes), 0.0f);  // Enter alone
    EXPECT_EQ(row(1), "FREQ= ?");
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_EQ(cursorColumn(), 1);
    (void)value;
}

TEST_F(ConsoleTest, RejectedEntryIsAskedAgainBelowAnEmptyLine) {
    device.type("12abc\n1E99\n 12 \n");
    // 12abc is no number and 1E99 exceeds a float, so both are refused before 12 is accepted, its
    // surrounding spaces ignored.
    EXPECT_EQ(console.inputNumber("MAXIMUM DELTA FX IN MHZ=?", QuestionMark::yes), 12.0f);
    EXPECT_EQ(row(1), "MAXIMUM DELTA FX IN MHZ=?? 12abc");
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "Redo from start");
    EXPECT_EQ(row(4), "MAXIMUM DELTA FX IN MHZ=?? 1E99");
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(row(6), "Overflow");
    EXPECT_EQ(row(7), "Redo from start");
    EXPECT_EQ(row(8), "MAXIMUM DELTA FX IN MHZ=??  12");
    EXPECT_EQ(cursorRow(), 9);
    EXPECT_EQ(device.waits.size(), 3u);
}

// The first entry shrinks to 1, grows to 13, is emptied by Escape and ends as 45; \x01 and the tab
// give the two beeps. The literal is split after \x1b because a hex escape would also swallow the
// digits 4 and 5.
TEST_F(ConsoleTest, EditingKeysAndTheEntryLimit) {
    // Backspace removes the character before the cursor; Escape the whole entry; control keys
    // and a 256th character beep and are ignored.
    device.type(
        "129\b\b3\x01\x1b"
        "45\t\n");
    EXPECT_EQ(console.inputNumber("", QuestionMark::no), 45.0f);
    EXPECT_EQ(row(1), "45");
    EXPECT_EQ(device.beeps, 2);

    console.clearScreen();
    device.beeps = 0;
    device.type(std::string(300, '0') + "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b" + "\n");
    console.inputNumber("", QuestionMark::no);
    // Of the 300 zeros 255 are accepted, and each of the other 45 beeps.
    EXPECT_EQ(device.beeps, 45);
    EXPECT_EQ(row(1), std::string(80, '0'));
    EXPECT_EQ(row(3), std::string(70, '0'));  // 255 - 25 = 230 characters over three rows
    EXPECT_EQ(row(4), "");
}

TEST_F(ConsoleTest, BackspaceAcrossARowBoundary) {
    // The 81st zero lands on row 2. The first backspace removes it, the second goes back to row 1,
    // column 80, where the 2 is then typed.
    device.type(std::string(81, '0') + "\b\b2\n");
    EXPECT_EQ(console.inputNumber("", QuestionMark::no), 2.0f);
    EXPECT_EQ(row(1), std::string(79, '0') + "2");
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(cursorRow(), 2);
}

TEST_F(ConsoleTest, BreakDuringAnEntryEndsTheProgram) {
    device.type("12\x03");
    // Caught by hand because EXPECT_THROW checks only the type, while the exit status matters here
    // too.
    try {
        console.inputNumber("FREQ= ", QuestionMark::yes);
        FAIL() << "no break";
    } catch (const ProgramTermination& termination) {
        EXPECT_EQ(termination.status, exitStatus::interrupted);
    }
    EXPECT_EQ(row(1), "FREQ= ? 12*Break*");
}

TEST_F(ConsoleTest, KeyWaitTakesAnyKeyWithoutEcho) {
    // Code 3, which breaks off a number entry, counts here as a key like x.
    device.type("\x03x");
    console.waitForKey();
    console.waitForKey();
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(cursorColumn(), 1);
    ASSERT_EQ(device.waits.size(), 2u);
    EXPECT_EQ(device.waits[0], WaitKind::key);
}

TEST_F(ConsoleTest, LocateOutsideTheScreenIsRefused) {
    EXPECT_THROW(console.locate(26, 1), std::logic_error);
    // Column 81 can be reported as a pending wrap but cannot be asked for.
    EXPECT_THROW(console.locate(1, 81), std::logic_error);
    EXPECT_THROW(console.locate(0, 1), std::logic_error);
    console.locate(25, 80);
    EXPECT_EQ(cursorRow(), 25);
}

}  // namespace
}  // namespace mixchart
