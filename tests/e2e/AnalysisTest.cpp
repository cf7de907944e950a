// The mixer description and the single-frequency analysis, run headless from the menu.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <fstream>
#include <sstream>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

// Conversion type 1, LO 100 fixed, orders 2 to 4, then the analysis menu choice.
const std::string describeMixer = "1\n2\n100\n2\n4\n2\n";

// The nine lines above the table. Tests patch single lines by index (1 for the fixed frequency, 6
// and 7 for the column titles) and expect the table from row 9, so a line added here shifts them.
const std::vector<std::string> heading = {
    "    SPURIOUS DATA AT AN INPUT FREQ OF 130.00",
    "     FIXED FREQUENCY LO=  100",
    "     LOW SIDE INJECTION, DOWN-CONVERTER: FIN>LO>FOUT",
    "     SPUR: MIN=  2 MAX=  4",
    "     TYPE OF CALCULATION: N*Fx + M*Flo = Fout",
    "",
    "      N       M       DELTAFx    INPUT FREQ",
    "                      @Fin      @DELTAFx=0",
    "",
};

// With LO 100 and input 130 the output is 30. For N=-2, M=2, the input that also gives 30 is (30 -
// 200) / -2 = 85, which is 45 below 130: the third column. The fourth is the input where the
// product meets the output itself: -2F + 200 = F - 100 gives F = 100. For N=1, M=-1 that holds at
// any F, and 0 is printed. Products more than 50 away are left out, such as N=-1, M=1 at -60.
const std::vector<std::string> table = {
    "     -2       2       -45.000     +100.000",
    "     -1       2       +40.000     +150.000",
    "      1      -1        +0.000       +0.000",
    "      2      -2       -15.000     +100.000",
};

// The second dialog screen after its questions are answered, so the typed 50 and 2 are part of the
// text. It fills seven rows; whatever the program writes next starts at rows[7].
const std::vector<std::string> dialog2 = {
    "NOW PLEASE SPECIFIY THE MAXIMUM FREQUENCY DIFFERENCE BETWEEN",
    " THE SPUR FREQUENCY AND THE OPERATING FREQUENCY. THIS DELTA",
    " WILL BE THE PLUS AND MINUS LIMITS OF THE DELTA FX OVER WHICH",
    " SPURIOUS PRODUCTS WILL BE PRINTED.",
    "MAXIMUM DELTA FX IN MHZ=?? 50",
    "",
    "TYPE 1 TO PRINT TO SCREEN, 2 TO PRINT TO PRINTER 2",
};

const std::string rerunPrompt = "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU? ";

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The first snapshot whose row 1 starts with the given text.
const Snapshot* findScreen(const HeadlessRun& run, const std::string& firstRow) {
    for (const Snapshot& s : run.snapshots) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The pointer returned refers into run.snapshots and is valid only as long as that
        // run.
        if (s.rows[0].rfind(firstRow, 0) == 0) return &s;
    }
    return nullptr;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps each CR LF as it was written. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temporaryPrinter() {
    std::string path = std::string(::testing::TempDir()) + "mixchart-printer-XXXXXX";
    // mkstemp overwrites the X's in path itself and creates the file; only the descriptor is
    // closed here, so an empty file stays behind for the caller to remove.
    close(mkstemp(path.data()));
    return path;
}

TEST(Analysis, WorkedExampleOnTheScreen) {
    // The answers after the mixer are input frequency 130, window 50, 1 for the screen, 3 for the
    // main menu and 6 to end. The last snapshot is the exit, so the one before it shows the menu
    // that took the 6.
    const HeadlessRun run = runHeadless(describeMixer + "130\n50\n1\n3\n6\n");
    EXPECT_EQ(run.status, 0);
    const Snapshot* report = findScreen(run, "    SPURIOUS DATA");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->rows,
              screenRowsOf(concat({heading,
                                   table,
                                   {"", " If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.",
                                    " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx",
                                    "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU?"}})));
    // Nine heading lines, four table rows, a blank and two notes put the prompt on row 17. It is
    // 49 characters long and a blank follows it, which leaves the cursor in column 51.
    EXPECT_EQ(report->cursorRow, 17);
    EXPECT_EQ(report->cursorColumn, 51);
    // Answer 3 ends at the conversion-type menu.
    EXPECT_EQ(run.snapshots[run.snapshots.size() - 2].rows[0], "                    MIXCHART PROGRAM");
}

TEST(Analysis, DialogScreens) {
    // The keys stop before the destination is answered. Six mixer questions, the frequency, the
    // window and the destination make nine snapshots and the exit a tenth. Counted from the end,
    // the frequency question is therefore fourth and the destination question second.
    const HeadlessRun run = runHeadless(describeMixer + "130\n50\n");
    ASSERT_GE(run.snapshots.size(), 10u);
    const Snapshot& first = run.snapshots[run.snapshots.size() - 4];
    EXPECT_EQ(first.rows, screenRowsOf({">>>>>>>> SPUR DATA FOR ONE FREQUENCY <<<<<<<<<<<<", "",
                                        "PLEASE ENTER THE INPUT FREQUENCY AT WHICH TO CALCULATE",
                                        " THE SPURIOUS RESPONSES.", "FREQ= ?"}));
    EXPECT_EQ(first.cursorColumn, 9);
    const Snapshot& destination = run.snapshots[run.snapshots.size() - 2];
    std::vector<std::string> rows = dialog2;
    // The question is still open here, so the answer 2 has to go from the last row.
    rows.back() = "TYPE 1 TO PRINT TO SCREEN, 2 TO PRINT TO PRINTER";
    EXPECT_EQ(destination.rows, screenRowsOf(rows));
    EXPECT_EQ(destination.cursorColumn, 50);
}

TEST(Analysis, WorkedExampleOnThePrinter) {
    const std::string printer = temporaryPrinter();
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the program opens it.
    std::ofstream(printer, std::ios::binary) << "EARLIER\r\n";
    const HeadlessRun run = runHeadless(describeMixer + "130\n50\n2\n3\n6\n", {"--printer", printer});
    EXPECT_EQ(run.status, 0);

    std::vector<std::string> printed = concat({heading, table});
    printed[1] += ' ';                     // the free format's trailing space, which a screen snapshot drops
    std::string expected = "EARLIER\r\n";  // appended, never truncated
    for (const std::string& line : printed) expected += line + "\r\n";
    expected += "\r\n If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.\r\n";
    // The printed note reads DELTATFX where the screen's reads DELTAFx, so the two expected texts
    // cannot be shared.
    expected += " If Fin or Fout=0 @ DELTATFX=0, spurious is at a fixed delta Fx\r\n";
    EXPECT_EQ(readFile(printer), expected);

    // The screen keeps dialog screen 2, with the re-run question below it.
    const Snapshot& rerun = run.snapshots[run.snapshots.size() - 3];
    EXPECT_EQ(rerun.rows, screenRowsOf(concat({dialog2, {"1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU?"}})));
    std::remove(printer.c_str());
}

// The example's levels as a datasheet prints them: rows |M|, columns |N|, tabs, from 1.
std::string datasheetLevelFile() {
    // The process id keeps test processes running at the same time from using the same file.
    const std::string path = std::string(::testing::TempDir()) + "mixchart-levels-" + std::to_string(getpid());
    std::ofstream(path) << "M\\N\t1\t2\n"
                           "1\t0\t-55\n"
                           "2\t-30\t-65\n"
                           "3\t-12\t-60\n";
    return path;
}

TEST(Analysis, WithLevelsTheTableCarriesTheLevelColumnAsTheTableCommandDoes) {
    const std::string levels = datasheetLevelFile();
    // The screen: LEVEL dBc over the column, each level after its row, within the 80 columns.
    const HeadlessRun screen = runHeadless(describeMixer + "130\n50\n1\n3\n6\n", {"--levels", levels});
    EXPECT_EQ(screen.status, 0) << screen.errors;
    const Snapshot* report = findScreen(screen, "    SPURIOUS DATA");
    ASSERT_NE(report, nullptr);
    std::vector<std::string> levelHeading = heading;
    levelHeading[6] += "     LEVEL";
    levelHeading[7] += "        dBc";
    EXPECT_EQ(report->rows,
              screenRowsOf(concat({levelHeading,
                                   {"     -2       2       -45.000     +100.000      -65.000",
                                    "     -1       2       +40.000     +150.000      -30.000",
                                    "      1      -1        +0.000       +0.000       +0.000",
                                    "      2      -2       -15.000     +100.000      -65.000"},
                                   {"", " If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.",
                                    " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx",
                                    "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU?"}})));

    // The printer: byte for byte the table command's text, but for CR LF; with a floor too, which
    // leaves out the rows below it; a row without a level gets no column.
    const std::string floorless = std::string(::testing::TempDir()) + "mixchart-levels-n-" + std::to_string(getpid());
    // This file has |N| down and |M| across, separated by commas, and ends at 1. Only N=1, M=-1
    // finds a level in it; the other three table rows have a 2 in them and stay without one.
    std::ofstream(floorless) << "N\\M,0,1\n0,,-25\n1,-20,0\n";
    // The floor of -60 lies between the example's levels: the two rows at -65 fall below it, those
    // at -30 and 0 do not.
    const std::vector<std::string> cases[] = {
        {"--levels", levels},
        {"--levels", levels, "--floor", "-60"},
        {"--levels", levels, "--floor", "-60", "--levels-at", "0", "--input-level", "10"},
        {"--levels", floorless},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.back());
        const std::string printer = temporaryPrinter();
        std::vector<std::string> menus = {"--printer", printer};
        menus.insert(menus.end(), options.begin(), options.end());
        ASSERT_EQ(runHeadless(describeMixer + "130\n50\n2\n3\n6\n", menus).status, 0);
        // The mixer and the analysis answers again, this time as command options. Both runs get
        // the same level options, so the comparison checks that the two outputs agree, not that
        // the levels are right.
        std::vector<std::string> arguments = {"table", "--type", "1",       "--fixed", "lo=100",     "--orders",  "2:4",
                                              "--at",  "130",    "--delta", "50",      "--products", "difference"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const HeadlessRun command = runProgram(arguments);
        ASSERT_EQ(command.status, 0) << command.errors;
        std::string printed = readFile(printer);
        // Agreement alone would also hold if both outputs lacked the level column, so its title is
        // looked for first, while the CRs are still there.
        EXPECT_NE(printed.find("INPUT FREQ     LEVEL\r\n"), std::string::npos) << printed;
        // Each pass removes the CR of the first CR LF left and keeps the LF, until no pair
        // remains.
        for (std::size_t at; (at = printed.find("\r\n")) != std::string::npos;) printed.erase(at, 1);
        EXPECT_EQ(printed, command.output);
        std::remove(printer.c_str());
    }
    std::remove(floorless.c_str());
    std::remove(levels.c_str());
}

TEST(Analysis, FixedInputExample) {
    // Here 3 fixes the input at 100 and 20 is the output frequency, so LO is 80. N=-1, M=2 gives
    // -100 + 160 = 60, which is 40 above the output. It meets the output where -100 + 2(100 - F) =
    // F, at 33.333.
    const HeadlessRun run = runHeadless("1\n3\n100\n2\n4\n2\n20\n50\n1\n3\n6\n");
    const Snapshot* report = findScreen(run, "    SPURIOUS DATA");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->rows[0], "    SPURIOUS DATA AT AN OUTPUT FREQ OF  20.00");
    EXPECT_EQ(report->rows[1], "     FIXED FREQUENCY IN=  100");
    EXPECT_EQ(report->rows[4], "     TYPE OF CALCULATION: Fx = N*Fin + M*Flo");
    EXPECT_EQ(report->rows[6], "      N       M       DELTAFx    OUTPUT FREQ");
    EXPECT_EQ(report->rows[7], "                      @Fout      @DELTAFx=0");
    // The fourth row compared is the blank line before the notes, which shows that the table ends
    // after three rows.
    EXPECT_EQ(std::vector<std::string>(report->rows.begin() + 9, report->rows.begin() + 13),
              (std::vector<std::string>{"     -1       2       +40.000      +33.333",
                                        "      1      -1        +0.000       +0.000",
                                        "      2      -2       +20.000       +0.000", ""}));
}

TEST(Analysis, RerunAndMenuRoutes) {
    struct Route {
        std::string keys;  // after the report's re-run question
        std::string nextScreen;
    };
    // An answer of 2.5 must not be cut to 2, which would open the chart. It goes to the print/plot
    // data menu, as the out-of-range 0 and 4 do.
    const Route routes[] = {
        {"1\n", ">>>>>>>> SPUR DATA FOR ONE FREQUENCY"},
        {"2.5\n", ">>>>>>>>>>>>>> PRINT/PLOT DATA MENU"},
        {"0\n", ">>>>>>>>>>>>>> PRINT/PLOT DATA MENU"},
        {"4\n", ">>>>>>>>>>>>>> PRINT/PLOT DATA MENU"},
        {"3\n", "                    MIXCHART PROGRAM"},
        {"2\n", "DOWNCONVERTER: Fin>LO>Fout  FIXED LO= 100"},  // the chart
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.keys);
        const HeadlessRun run = runHeadless(describeMixer + "130\n50\n1\n" + route.keys);
        // Status 3 means the keys ran out. The script stops right after the answer, so the last
        // snapshot still shows the screen that answer led to.
        EXPECT_EQ(run.status, 3);
        ASSERT_GE(run.snapshots.size(), 2u);
        EXPECT_EQ(run.snapshots.back().rows[0].rfind(route.nextScreen, 0), 0u) << run.snapshots.back().rows[0];
    }
    // The print/plot data menu: 3 goes to the conversion-type menu, others redraw it.
    for (const auto& [answer, first] :
         std::vector<std::pair<std::string, std::string>>{{"3", "                    MIXCHART PROGRAM"},
                                                          {"0", ">>>>>>>>>>>>>> PRINT/PLOT DATA MENU"},
                                                          {"2.5", ">>>>>>>>>>>>>> PRINT/PLOT DATA MENU"},
                                                          {"1", "DOWNCONVERTER: Fin>LO>Fout  FIXED LO= 100"}}) {
        SCOPED_TRACE(answer);
        // These are the mixer answers without the final 2, so each tested answer is given to the
        // print/plot data menu itself.
        const HeadlessRun run = runHeadless("1\n2\n100\n2\n4\n" + answer + "\n");
        EXPECT_EQ(run.snapshots.back().rows[0].rfind(first, 0), 0u) << run.snapshots.back().rows[0];
    }
}

TEST(Analysis, NoFixedFrequencyGivesAnEmptyTableWithoutLines2And3) {
    // The 0 chooses no fixed frequency and no value is asked for, so the next keys, 2 and 4, are
    // already the orders.
    const HeadlessRun run = runHeadless("1\n0\n2\n4\n2\n130\n50\n1\n");
    ASSERT_FALSE(run.snapshots.empty());
    const Snapshot& report = run.snapshots.back();
    // With neither side fixed, the names of the varying frequency are empty, which leaves the
    // double blank in the title and the bare @. The two blank rows in succession are the heading's
    // last line and the one before the notes, with no table row between them.
    EXPECT_EQ(
        report.rows,
        screenRowsOf({"    SPURIOUS DATA AT AN  FREQ OF 130.00", "     LOW SIDE INJECTION, DOWN-CONVERTER: FIN>LO>FOUT",
                      "     SPUR: MIN=  2 MAX=  4", "     TYPE OF CALCULATION:", "",
                      "      N       M       DELTAFx     FREQ", "                      @      @DELTAFx=0", "", "",
                      " If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.",
                      " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx",
                      "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU?"}));
}

TEST(Analysis, HugeAndOddValuesStayNumbers) {
    // Huge frequencies, a huge window, a negative window, orders 2 to 20, a fractional range.
    for (const std::string values : {"1E30\n1E30\n", "-1E30\n3.4E38\n", "0\n-5\n", "3.4E38\n3.4E38\n"}) {
        // 3.4E38 is just under the largest single-precision value, about 3.4028E38, so a sum or
        // product of such values held in single precision would overflow to infinity.
        for (const std::string orders : {"2\n20\n", "2.5\n7.5\n"}) {
            SCOPED_TRACE(values + orders);
            const HeadlessRun run = runHeadless("1\n2\n1E30\n" + orders + "2\n" + values + "1\n3\n6\n");
            // Status 0 needs the script to reach the 6 at the main menu. A question that rejected
            // one of these values would shift the later answers.
            EXPECT_EQ(run.status, 0);
            for (const Snapshot& s : run.snapshots) {
                for (const std::string& row : s.rows) {
                    EXPECT_EQ(row.find("inf"), std::string::npos) << row;
                    EXPECT_EQ(row.find("nan"), std::string::npos) << row;
                }
            }
        }
    }
    // For each order s from 2 to 20 there are s - 1 ways to split it between |N| and |M|, 190 in
    // all. With N and M of opposite signs each split gives two rows, hence 380, and the window of
    // 1E30 drops none.
    const HeadlessRun wide = runHeadless("1\n2\n100\n2\n20\n2\n130\n1E30\n1\n3\n6\n");
    ASSERT_GE(wide.snapshots.size(), 3u);
    // All 380 rows scrolled by: the last row, the notes and the prompt are in view.
    const Snapshot& report = wide.snapshots[wide.snapshots.size() - 3];
    EXPECT_EQ(report.rows[23], "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU?");
    const std::string gap = "     ";
    // N=19, M=-1 gives the output 30 at an input of 130 / 19 = 6.842, which is 123.158 below 130.
    // The product meets the output where 19F - 100 = F - 100, at 0.
    EXPECT_EQ(report.rows[19], gap + " 19 " + gap + "-1 " + gap + "-123.158" + gap + "  +0.000");
    EXPECT_EQ(report.rows[18], gap + " 18 " + gap + "-1 " + gap + "-122.778" + gap + "  +0.000");
}

// A report to a printer that fails: the fault and the way out under dialog screen 2, then the
// key that ends the program with status 1.
void expectPrinterFault(const std::string& path, const std::string& text) {
    // The x is the key that answers the wait. The run must end there with status 1; a program that
    // returned to the main menu instead would take the 6 and end with status 0.
    const HeadlessRun run = runHeadless(describeMixer + "130\n50\n2\nx6\n", {"--printer", path});
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.snapshots.size(), 2u);
    const Snapshot& wait = run.snapshots[run.snapshots.size() - 2];
    EXPECT_EQ(wait.event, "key");
    std::vector<std::string> rows = dialog2;
    rows.insert(rows.end(), {text, "Hit any key to return to system"});
    EXPECT_EQ(wait.rows, screenRowsOf(rows));
    EXPECT_EQ(run.snapshots.back().event, "exit 1");
}

TEST(Printer, FaultsEndTheProgramWithTheFaultText) {
    const std::string directory = ::testing::TempDir();
    const std::string fifo = directory + "mixchart-fifo-" + std::to_string(getpid());
    // An ordinary blocking open for writing waits on a FIFO until a reader comes, so this case
    // also shows that the program does not hang there.
    mkfifo(fifo.c_str(), 0600);
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/dir/printer", "Device unavailable in printer line 1"},       // a missing directory
        {"/dev/mixchart-no-such-printer", "Device unavailable in printer line 1"},  // a missing device
        {directory, "Device unavailable in printer line 1"},
        {fifo, "Device unavailable in printer line 1"},  // a FIFO without a reader
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        expectPrinterFault(path, text);
    }
    std::remove(fifo.c_str());
    // An open that creates missing files could leave a regular file under /dev when the tests run
    // as root.
    EXPECT_NE(access("/dev/mixchart-no-such-printer", F_OK), 0) << "a missing device was created as a file";
}

TEST(Printer, AFullDeviceIsOutOfPaper) {
    // Every write to /dev/full fails with "no space left on device", while opening it succeeds, so
    // the fault arises during printing and not at the open.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no writable /dev/full";
    expectPrinterFault("/dev/full", "Out of paper in printer line 1");
}

TEST(Printer, AReadOnlyFileIsUnavailable) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, for whom a read-only file is writable";
    const std::string readOnly = temporaryPrinter();
    chmod(readOnly.c_str(), 0444);
    expectPrinterFault(readOnly, "Device unavailable in printer line 1");
    // Removing a file needs write permission on its directory, not on the file, so mode 0444 does
    // not stand in the way.
    std::remove(readOnly.c_str());
}

TEST(Printer, AMissingReportFileIsCreated) {
    const std::string path = std::string(::testing::TempDir()) + "mixchart-new-report-" + std::to_string(getpid());
    // A file left by an earlier process with the same id would hide whether the program creates
    // one.
    std::remove(path.c_str());
    const HeadlessRun run = runHeadless(describeMixer + "130\n50\n2\n3\n6\n", {"--printer", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(path).rfind("    SPURIOUS DATA AT AN INPUT FREQ OF 130.00\r\n", 0), 0u);
    std::remove(path.c_str());
}

// Runs the program headless with its files limited to `limit` bytes (standard output is a pipe,
// which the limit does not touch), as on a disk that fills while the report is printed.
HeadlessRun runWithFileSizeLimit(const std::string& keys, const std::string& printer, rlim_t limit) {
    // Used here just to get a unique file, for the keys. They are written before the fork, outside
    // the reach of the limit.
    const std::string keysPath = temporaryPrinter();
    std::ofstream(keysPath, std::ios::binary) << keys;
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit fileSize{limit, limit};
        // Set in the child, the limit survives the exec and leaves the test process alone. A write
        // that crosses it is cut short, and the next one raises SIGXFSZ, which kills a process
        // that does not handle or ignore it.
        setrlimit(RLIMIT_FSIZE, &fileSize);
        dup2(out[1], 1);
        close(out[0]);
        execl(MIXCHART_EXECUTABLE, MIXCHART_EXECUTABLE, "--keys", keysPath.c_str(), "--printer", printer.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run and be flushed twice.
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the output and the loop
    // below would not finish.
    close(out[1]);
    HeadlessRun run;
    char buffer[65536];
    ssize_t count;
    // The pipe is drained before waitpid, because a child blocked on a full pipe would never exit.
    while ((count = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(count));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus its number, as in a shell: signal 25 gives 153. It thus
    // stays distinct from the status 1 expected for a printer fault.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.snapshots = parseSnapshots(run.output);
    std::remove(keysPath.c_str());
    return run;
}

TEST(Printer, DiskFillingMidReportStopsThePrinterAtTheFault) {
    // Orders 2 to 20 and a window that lists every row: far more than 4 KiB.
    const std::string keys = "1\n2\n100\n2\n20\n2\n130\n1E30\n2\n";
    const std::string full = temporaryPrinter();
    const HeadlessRun complete = runHeadless(keys + "3\n6\n", {"--printer", full});
    ASSERT_EQ(complete.status, 0);
    const std::string report = readFile(full);
    // Makes sure that a limit of 4096 bytes falls well inside the report and not near its end.
    ASSERT_GT(report.size(), 16000u);

    const std::string limited = temporaryPrinter();
    const HeadlessRun run = runWithFileSizeLimit(keys + "x", limited, 4096);
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.snapshots.size(), 2u);
    const Snapshot& wait = run.snapshots[run.snapshots.size() - 2];
    // Only the start is compared, so the line number at which the fault is reported stays open.
    EXPECT_EQ(wait.rows[7].rfind("Device I/O error in printer line ", 0), 0u) << wait.rows[7];
    EXPECT_EQ(wait.rows[8], "Hit any key to return to system");
    // What reached the printer is the report up to the fault, and nothing after it.
    EXPECT_EQ(readFile(limited), report.substr(0, 4096));
    std::remove(full.c_str());
    std::remove(limited.c_str());
}

TEST(Printer, PipeWhoseReaderGoesAwayIsADeviceFault) {
    const std::string fifo = std::string(::testing::TempDir()) + "mixchart-pipe-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader takes the first bytes and goes away, like a printer switched off mid-report.
    // It is open before the program starts, so the program's open finds it, and the pipe holds
    // only one page, so the report cannot fit in it before the reader leaves.
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Opening without blocking let the test go on before any writer existed. Clearing the flag
    // makes later reads wait for data once the program has the FIFO open.
    fcntl(fd, F_SETFL, 0);
    fcntl(fd, F_SETPIPE_SZ, 4096);
    std::thread reader([fd] {
        // A program that never writes (one that fails at start-up) must not keep the test waiting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char buffer[100];
        // While no writer has the FIFO open, read returns 0 at once, so the loop sleeps and tries
        // again. It ends at the first bytes, on an error or at the deadline.
        while (read(fd, buffer, sizeof buffer) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // This closes the only read end, since O_CLOEXEC keeps the started program from inheriting
        // a copy. Further writes then fail with EPIPE, and SIGPIPE kills a writer that leaves its
        // default action in place.
        close(fd);
    });
    const HeadlessRun run = runHeadless("1\n2\n100\n2\n20\n2\n130\n1E30\n2\nx", {"--printer", fifo});
    // Destroying a thread that is still joinable ends the whole test process, so the join comes
    // before any assertion that can return early.
    reader.join();
    std::remove(fifo.c_str());
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.snapshots.size(), 2u);
    const Snapshot& wait = run.snapshots[run.snapshots.size() - 2];
    // A reader lost during printing has its own text, distinct from the "unavailable" of a failed
    // open and the "I/O error" of the file size limit.
    EXPECT_EQ(wait.rows[7].rfind("Device fault in printer line ", 0), 0u) << wait.rows[7];
}

}  // namespace
}  // namespace mixchart::testing
