// The spur table's rows on the screen and the printer.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../console/ScriptedDevice.h"
#include "../model/MixerAnswers.h"
#include "analysis/Analysis.h"

namespace mixchart {
namespace {

using testing::FixedPort;
using testing::mixerState;

class SpurTableTest : public ::testing::Test {
protected:
    // The mixer analysed at 130 with a window of 50.
    void describe(const ProgramState& mixer) {
        state = mixer;
        state.analysisFreq = 130;
        state.deltaLimit = 50;
        state.outputChoice = 1;
    }

    std::vector<std::string> rows() {
        device.type("3\n");
        printSpurTable(state, console, Destination::screen);
        std::vector<std::string> result;
        for (int r = 1; r <= 24; ++r) result.push_back(console.screen().rowText(r));
        while (!result.empty() && result.back().empty()) result.pop_back();
        return result;
    }

    testing::ScriptedDevice device;
    testing::PrinterSink printer;
    Console console{device, printer};
    ProgramState state;
};

const std::vector<std::string> notes = {
    "",
    " If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.",
    " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx",
    "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU? 3",
};

std::vector<std::string> withNotes(std::vector<std::string> lines) {
    lines.insert(lines.end(), notes.begin(), notes.end());
    return lines;
}

TEST_F(SpurTableTest, EachFixedCase) {
    const struct {
        const char* what;
        ProgramState mixer;
        float at, delta;
        std::vector<std::string> rows;
    } cases[] = {
        {"fixed LO, down-converter",
         mixerState(1, FixedPort::lo, 100, 2, 4),
         130,
         50,
         {
             "     -2       2       -45.000     +100.000",
             "     -1       2       +40.000     +150.000",
             "      1      -1        +0.000       +0.000",
             "      2      -2       -15.000     +100.000",
         }},
        // Products at or below zero frequency are left out.
        {"fixed input",
         mixerState(1, FixedPort::in, 100, 2, 4),
         20,
         50,
         {
             "     -1       2       +40.000      +33.333",
             "      1      -1        +0.000       +0.000",
             "      2      -2       +20.000       +0.000",
         }},
        // Output 30 fixed, input 130: the LO is 100, the same point as the fixed-LO example, but
        // the crossing is where the offset vanishes as the LO follows the input.
        {"fixed output",
         mixerState(1, FixedPort::out, 30, 2, 4),
         130,
         50,
         {
             "     -2       2       -45.000       +0.000",
             "     -1       2       +40.000      +90.000",
             "      1      -1        +0.000       +0.000",
             "      2      -2       -15.000       +0.000",
         }},
        // Type 4 (Fout = Fin + Flo), LO 100, output 130, so the input is 30 and Fx = N*30 + M*100.
        // Of the six products of orders 2 and 3 only those with Fx above zero are listed, and only
        // those of opposite signs are taken.
        {"fixed LO, up-converter",
         mixerState(4, FixedPort::lo, 100, 2, 3),
         130,
         1000,
         {
             "     -2       1       -90.000     +100.000",
             "     -1       1       -60.000     +100.000",
             "     -1       2       +40.000     +150.000",
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        console.clearScreen();
        describe(c.mixer);
        state.analysisFreq = c.at;
        state.deltaLimit = c.delta;
        EXPECT_EQ(rows(), withNotes(c.rows));
        EXPECT_EQ(state.menuChoice, 3.0f);
    }
}

TEST_F(SpurTableTest, OnThePrinterTheRowsAndNotesAreLinesEndingInCrLf) {
    describe(mixerState(1, FixedPort::lo, 100, 2, 4));
    device.type("3\n");
    printSpurTable(state, console, Destination::printer);
    EXPECT_EQ(printer.received,
              "     -2       2       -45.000     +100.000\r\n"
              "     -1       2       +40.000     +150.000\r\n"
              "      1      -1        +0.000       +0.000\r\n"
              "      2      -2       -15.000     +100.000\r\n"
              "\r\n"
              " If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.\r\n"
              " If Fin or Fout=0 @ DELTATFX=0, spurious is at a fixed delta Fx\r\n");
    // Only the re-run question is on the screen.
    EXPECT_EQ(console.screen().rowText(1), "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU? 3");
}

TEST_F(SpurTableTest, WindowEdgesAndTwoDigitOrders) {
    describe(mixerState(1, FixedPort::lo, 100, 2, 4));
    state.deltaLimit = 0;  // only exact zeros
    EXPECT_EQ(rows(), withNotes({"      1      -1        +0.000       +0.000"}));

    console.clearScreen();
    state.deltaLimit = -1;  // nothing
    EXPECT_EQ(rows(), withNotes({}));

    // At an input equal to the LO every (N, -N) product has offset 0; of orders 19 and 20 only
    // those of order 20 lie within 1. A two-digit item moves the rest of its row right.
    console.clearScreen();
    describe(mixerState(1, FixedPort::lo, 100, 19, 20));
    state.deltaLimit = 1;
    state.analysisFreq = 100;
    const std::string gap = "     ";
    EXPECT_EQ(rows(), withNotes({
                          gap + "-10 " + gap + " 10 " + gap + "  +0.000" + gap + "+100.000",
                          gap + " 10 " + gap + "-10 " + gap + "  +0.000" + gap + "+100.000",
                      }));
}

TEST_F(SpurTableTest, NoFixedCaseListsNoRows) {
    describe(mixerState(1, 2.5f, 0, 2, 4));  // the fixed-frequency answer 2.5: no frequency asked
    EXPECT_EQ(rows(), withNotes({}));
}

}  // namespace
}  // namespace mixchart
