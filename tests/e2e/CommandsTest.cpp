// The commands against the menus: the same answers give the printer's report byte for byte and
// the chart's PNG pixel for pixel; and the commands' errors.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that share a temporary directory apart, so
// process 12 asking for "printer" gets mixchart-commands-12-printer. Nothing is created. Within
// one process the same name gives the same path again, so each use needs a name of its own or must
// remove the file before the next one.
std::string temporaryPath(const std::string& name) {
    return (fs::path(::testing::TempDir()) / ("mixchart-commands-" + std::to_string(getpid()) + "-" + name)).string();
}

// Binary mode keeps a CR LF pair as two bytes, which withLineFeeds and the byte for byte
// comparisons rely on. A file that cannot be opened reads as an empty string, the same as an empty
// file, so a comparison of two files needs a separate check that there is something in them.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Drops the CR of each CR LF pair, so that the printer's lines can be compared with the command's
// standard output. "a\r\nb" is found at 1, loses that one character and becomes "a\nb". A CR that
// stands before anything else stays. Each pass shortens the text by one, so the loop ends when no
// pair is left.
std::string withLineFeeds(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Returns one gray byte per pixel, row after row, so a picture of 640 by 350 gives 224000 bytes. A
// file that cannot be read or decoded gives an empty vector. The width and height are not
// returned, so a caller can check the number of pixels but not the shape.
std::vector<unsigned char> pixelsOf(const std::string& path) {
    // libpng's simplified reader requires a zeroed structure with the version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    // The format is chosen after the header is read, because that call fills in the file's own
    // format, and before the buffer is sized, because PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> gray(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr) == 0) return {};
    return gray;
}

// Each case pairs the answers typed in the menus with the arguments that mean the same. In the
// first, 1 is the type, 2 fixes the LO, at 100, 2 and 4 are the orders, the next 2 asks for the
// table, 130 and 50 are the frequency and the delta, 2 sends it to the printer, and 3 and 6 leave
// the menus. The later cases cover the input and the output as the fixed frequency, fractional
// orders and exponent notation.
TEST(TableCommand, TextIsThePrintersReport) {
    // The worked example and the heaviest table, asked through the menus and the command.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"1\n2\n100\n2\n4\n2\n130\n50\n2\n3\n6\n",
         {"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference", "--at", "130",
          "--delta", "50"}},
        {"1\n2\n100\n2\n20\n2\n150\n1000000\n2\n3\n6\n",
         {"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:20", "--products", "difference", "--at", "150",
          "--delta", "1000000"}},
        {"5\n3\n70\n2.5\n7.5\n2\n-20\n1E3\n2\n3\n6\n",
         {"table", "--type", "5", "--fixed", "in=70", "--orders", "2.5:7.5", "--products", "difference", "--at", "-20",
          "--delta", "1E3", "--format", "text"}},
        {"2\n1\n30\n2\n6\n2\n130.5\n80\n2\n3\n6\n",
         {"table", "--type", "2", "--fixed", "out=30", "--orders", "2:6", "--products", "difference", "--at", "130.5",
          "--delta", "80"}},
    };
    for (const auto& [keys, arguments] : cases) {
        SCOPED_TRACE(keys);
        const std::string printer = temporaryPath("printer");
        // Starting without the file means that what is read back can only come from this case's
        // run, since the cases share one path. Removing a file that does not exist is not an
        // error.
        fs::remove(printer);
        // An assertion rather than an expectation: without a finished menu run there is no report
        // to compare the command with.
        ASSERT_EQ(runHeadless(keys, {"--printer", printer}).status, 0);
        const HeadlessRun command = runProgram(arguments);
        EXPECT_EQ(command.status, 0) << command.errors;
        // Only the line ends may differ between the two. Spaces, signs and the order of the rows
        // have to agree exactly.
        EXPECT_EQ(command.output, withLineFeeds(readFile(printer)));
        fs::remove(printer);
    }
}

// The menus get "--products all" as an option, since no question in the dialog asks for it, and
// the command gets the same pair among its arguments. The row looked for is the LO's second
// harmonic: 2 * 100 = 200 lies 70 above the output of 130, and it would meet the output at 200.
TEST(TableCommand, AllProductsInTheMenusAndTheCommand) {
    // Type 4 with the LO at 100 and the output at 130: the harmonics and sums appear.
    const std::string printer = temporaryPath("all-printer");
    fs::remove(printer);
    ASSERT_EQ(
        runHeadless("4\n2\n100\n2\n3\n2\n130\n1000\n2\n3\n6\n", {"--printer", printer, "--products", "all"}).status, 0);
    const std::vector<std::string> table = {"table", "--type", "4",       "--fixed", "lo=100",     "--orders", "2:3",
                                            "--at",  "130",    "--delta", "1000",    "--products", "all"};
    const HeadlessRun text = runProgram(table);
    EXPECT_EQ(text.output, withLineFeeds(readFile(printer)));
    EXPECT_NE(text.output.find("      0       2       +70.000     +200.000\n"), std::string::npos) << text.output;
    fs::remove(printer);
    std::vector<std::string> csv = table, json = table;
    csv.insert(csv.end(), {"--format", "csv"});
    json.insert(json.end(), {"--format", "json"});
    // The line feed on each side makes this match a whole row and not part of a longer one. The
    // header line comes first, so a row has a line feed before it.
    EXPECT_NE(runProgram(csv).output.find("\n0,2,70,200,200,lo_harmonic\n"), std::string::npos);
    EXPECT_NE(runProgram(json).output.find(R"("products":"all")"), std::string::npos);
}

// The rows follow from N * Fx + M * 100 = Fout with Fout = 130 - 100 = 30. For (-1, 2), Fx = 200 -
// 30 = 170, which is 40 above 130, and Fx meets the input F where 200 - F = F - 100, at 150. A
// product such as (-1, 1) at Fx = 70 is left out, as its offset of -60 is beyond the delta of 50.
TEST(TableCommand, CsvAndJson) {
    // The list ends with "--format" and no value on purpose: each copy below adds its own.
    const std::vector<std::string> mixer = {"table",    "--type",  "1",          "--fixed",    "lo=100",
                                            "--orders", "2:4",     "--products", "difference", "--at",
                                            "130",      "--delta", "50",         "--format"};
    std::vector<std::string> csv = mixer, json = mixer;
    csv.push_back("csv");
    json.push_back("json");
    EXPECT_EQ(runProgram(csv).output,
              "n,m,offset,crossing,spur_freq,kind\n-2,2,-45,100,85,other\n-1,2,40,150,170,other\n"
              "1,-1,0,0,130,wanted\n2,-2,-15,100,115,half_if\n");
    const HeadlessRun run = runProgram(json);
    EXPECT_EQ(run.status, 0);
    // A search backward from position 0 can match only at position 0, so this tests that the
    // output starts with the text. The rows after the first few characters are covered by the CSV
    // above.
    EXPECT_EQ(run.output.rfind(R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,4],"products":"difference"},)"
                               R"("at":130,"delta":50,"rows":[{"n":-2,)",
                               0),
              0u)
        << run.output;
}

// The cases cover one filter with one bandwidth, one with two bandwidths and none. In the second,
// the answers 2, 100, 20 and 60 are two bandwidths around a centre of 100, which the command
// writes as 100:20:60. In each, the empty line starts the plot, x leaves the chart, and 1 and 6
// leave the menus.
TEST(ChartCommand, PngIsTheMenusChart) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx1\n6\n",
         {"--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference", "--sweep", "50:150",
          "--delta", "50", "--filter", "100:20"}},
        {"1\n2\n100\n2\n20\n1\n50\n150\n2000\n2\n100\n20\n60\n\nx1\n6\n",
         {"--type", "1", "--fixed", "lo=100", "--orders", "2:20", "--products", "difference", "--sweep", "50:150",
          "--delta", "2000", "--filter", "100:20:60"}},
        {"3\n3\n100\n2\n7\n1\n-150\n150\n75\n0\n\nx1\n6\n",
         {"--type", "3", "--fixed", "in=100", "--orders", "2:7", "--products", "difference", "--sweep", "-150:150",
          "--delta", "75"}},
    };
    for (const auto& [keys, arguments] : cases) {
        SCOPED_TRACE(keys);
        const std::string menus = temporaryPath("menus.png");
        const std::string command = temporaryPath("command.png");
        ASSERT_EQ(runHeadless(keys, {"--save-chart", menus}).status, 0);
        std::vector<std::string> chart = {"chart"};
        chart.insert(chart.end(), arguments.begin(), arguments.end());
        chart.insert(chart.end(), {"--output", command});
        const HeadlessRun run = runProgram(chart);
        EXPECT_EQ(run.status, 0) << run.errors;
        // The pictures are compared as decoded pixels, so two files that are encoded differently
        // but look the same still count as equal.
        const std::vector<unsigned char> expected = pixelsOf(menus);
        // pixelsOf gives an empty vector for a file it cannot read. Without this check two failed
        // reads would compare equal and the case would pass with no picture at all.
        ASSERT_EQ(expected.size(), 640u * 350u);
        // Written as a plain truth test, a failure says only that the pictures differ and does not
        // list pixel values.
        EXPECT_TRUE(pixelsOf(command) == expected);
        fs::remove(menus);
        fs::remove(command);
    }
}

// --output with --format: the picture to the file and the lines on standard output, each as
// either alone gives it; the guard's bands with JSON too.
TEST(ChartCommand, ThePictureAndTheLinesInOneRun) {
    const std::vector<std::string> chart = {"chart",   "--type", "1",       "--fixed", "lo=100",   "--orders", "2:4",
                                            "--sweep", "50:150", "--delta", "50",      "--filter", "100:20"};
    // The first element has its type written out because the compiler deduces the list's element
    // type from it; a braced list alone gives it nothing to deduce from. The second element is
    // then built as the same type.
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{"--format", "csv"}, {"--format", "json", "--guard", "5"}}) {
        SCOPED_TRACE(format[1]);
        const std::string both = temporaryPath("both.svg"), alone = temporaryPath("alone.svg");
        // Three runs are compared: picture and lines together, the lines alone, and the picture
        // alone. Each starts from the same chart arguments, so a difference can only come from
        // giving both outputs in one run.
        std::vector<std::string> withBoth = chart, answer = chart, picture = chart;
        withBoth.insert(withBoth.end(), {"--output", both});
        withBoth.insert(withBoth.end(), format.begin(), format.end());
        answer.insert(answer.end(), format.begin(), format.end());
        // The picture alone is asked for without the format's arguments, and so without the guard,
        // which is refused unless the format is JSON. The equality below therefore also shows that
        // a guard leaves the picture unchanged.
        picture.insert(picture.end(), {"--output", alone});
        const HeadlessRun run = runProgram(withBoth);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, runProgram(answer).output);
        EXPECT_EQ(runProgram(picture).status, 0);
        EXPECT_EQ(readFile(both), readFile(alone));
        // Two missing files would both read as empty and compare equal, so the start of the text
        // shows that a picture was really written.
        EXPECT_EQ(readFile(both).rfind("<svg ", 0), 0u);
        fs::remove(both);
        fs::remove(alone);
    }
}

// The ending .svg selects the format for the menus' saved chart as well as for the command. SVG is
// text, so the two files are compared byte for byte, where the PNG test has to decode them first.
TEST(ChartCommand, SvgIsTheMenusSavedSvg) {
    const std::string menus = temporaryPath("menus.svg");
    const std::string command = temporaryPath("command.svg");
    ASSERT_EQ(runHeadless("1\n2\n100\n2\n4\n1\n50\n150\n50\n1\n100\n20\n\nx1\n6\n", {"--save-chart", menus}).status, 0);
    const HeadlessRun run =
        runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference",
                    "--sweep", "50:150", "--delta", "50", "--filter", "100:20", "--output", command});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string svg = readFile(command);
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_EQ(svg, readFile(menus));
    fs::remove(menus);
    fs::remove(command);
}

TEST(ChartCommand, CsvHasALinePerDrawnLine) {
    const HeadlessRun run = runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products",
                                        "difference", "--sweep", "50:150", "--delta", "50", "--format", "csv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "label,n,m,freq1,offset1,freq2,offset2,kind");
    // The nine lines match the nine letters, A to I, that the menus' chart gives the same mixer in
    // its legend.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 10);  // the header and 9 lines
    // The wanted product is F because five pairs come before it. Its offset is 0 at both ends of
    // the sweep, so it is the flat line from 50 to 150 at the middle of the chart.
    EXPECT_NE(run.output.find("\nF,1,-1,50,0,150,0,wanted\n"), std::string::npos) << run.output;
}

// One run with "--export" writes a file for each table and chart it finishes, in the order they
// are finished: the table under the given name, the filtered chart with -2 and the re-plotted
// chart with -3. Each must equal what the matching command prints, so a change to either side's
// writer shows up here.
TEST(Exports, EachFinishedTableAndChartAsTheCommandsWriteThem) {
    // The worked example's table on the screen, then its chart from the re-run menu (one filter),
    // a re-plot without filters, and the end.
    const std::string keys = "1\n2\n100\n2\n4\n2\n130\n50\n1\n2\n50\n150\n50\n1\n100\n20\n\nx2\n0\n\nx1\n6\n";
    const std::vector<std::string> table = {"table",    "--type",  "1",          "--fixed",    "lo=100",
                                            "--orders", "2:4",     "--products", "difference", "--at",
                                            "130",      "--delta", "50",         "--format"};
    const std::vector<std::string> chart = {"chart",    "--type",  "1",          "--fixed",    "lo=100",
                                            "--orders", "2:4",     "--products", "difference", "--sweep",
                                            "50:150",   "--delta", "50"};
    for (const std::string format : {"csv", "json"}) {
        SCOPED_TRACE(format);
        const std::string path = temporaryPath("export." + format);
        const HeadlessRun run = runHeadless(keys, {"--export", path});
        EXPECT_EQ(run.status, 0) << run.errors;
        // All three copies are made for each format, because the shared lists stay without one:
        // the table's ends with a bare "--format", the chart's has no such option yet.
        std::vector<std::string> tableCommand = table, filtered = chart, plain = chart;
        tableCommand.push_back(format);
        filtered.insert(filtered.end(), {"--filter", "100:20", "--format", format});
        plain.insert(plain.end(), {"--format", format});
        // The number goes before the ending, so export.csv is followed by export-2.csv and
        // export-3.csv. Cutting at the last dot gives the part that the names share.
        const std::string stem = path.substr(0, path.rfind('.'));
        EXPECT_EQ(readFile(path), runProgram(tableCommand).output);
        EXPECT_EQ(readFile(stem + "-2." + format), runProgram(filtered).output);
        EXPECT_EQ(readFile(stem + "-3." + format), runProgram(plain).output);
        // The run finishes three results, so a fourth file would mean that something was exported
        // twice or that an unfinished result was written.
        EXPECT_FALSE(fs::exists(stem + "-4." + format));
        for (const std::string suffix : {"", "-2", "-3"}) fs::remove(stem + suffix + "." + format);
    }
    // A table cut off by a printer fault is not finished: nothing is written.
    const std::string path = temporaryPath("cut.csv");
    // The printer's directory does not exist, so sending the table there fails and the run ends
    // with status 1. The export path itself is writable, which means a missing file can only be
    // due to the table not being finished.
    const HeadlessRun cut =
        runHeadless("1\n2\n100\n2\n4\n2\n130\n50\n2\nx", {"--export", path, "--printer", "/nonexistent/dir/printer"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_FALSE(fs::exists(path));
}

// The example mixer table of the level format.
std::string levelFile() {
    // The path is the same on every call within a process, so a second call overwrites the first
    // file. The caller removes it when done.
    const std::string path = temporaryPath("levels.csv");
    // Rows are |N| and columns are |M|: the level of (-1, 2) is in row 1, column 2, at -30, and
    // both (2, -2) and (-2, 2) read -65. There is no row 3, so products such as (3, -1) have no
    // level. The temporary stream closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path) << "# comments and empty lines are ignored\n"
                           "N\\M,0,1,2,3\n"
                           "0,,-25,-35,-40\n"
                           "1,-20,0,-30,-12\n"
                           "2,-60,-55,-65,-60\n";
    return path;
}

// The same table is run four times, each with the arguments of the one before plus a little more:
// with levels, with a floor, with more drive, and as JSON. The lists are built from one another,
// so a change to an early one carries through to the later ones.
TEST(Levels, TheTableCommandShowsThemAndTheFloorLeavesProductsOut) {
    const std::string levels = levelFile();
    const std::vector<std::string> table = {"table",    "--type",  "1",          "--fixed",    "lo=100",
                                            "--orders", "2:4",     "--products", "difference", "--at",
                                            "130",      "--delta", "50",         "--levels",   levels};
    const HeadlessRun text = runProgram(table);
    EXPECT_EQ(text.status, 0) << text.errors;
    const std::string expected =
        "      N       M       DELTAFx    INPUT FREQ     LEVEL\n"
        "                      @Fin      @DELTAFx=0        dBc\n"
        "\n"
        "     -2       2       -45.000     +100.000      -65.000\n"
        "     -1       2       +40.000     +150.000      -30.000\n"
        "      1      -1        +0.000       +0.000       +0.000\n"
        "      2      -2       -15.000     +100.000      -65.000\n";
    // Only the table's heading and rows are looked for. The report's lines before them are not
    // fixed by this test.
    EXPECT_NE(text.output.find(expected), std::string::npos) << text.output;
    // The floor leaves out the two products at -65 dBc.
    std::vector<std::string> floored = table;
    floored.insert(floored.end(), {"--floor", "-60", "--format", "csv"});
    EXPECT_EQ(runProgram(floored).output,
              "n,m,offset,crossing,spur_freq,kind,level\n-1,2,40,150,170,other,-30\n1,-1,0,0,130,wanted,0\n");
    // 5 dB more drive than the table's: the (2, M) products rise by 5 dB to -60, no longer below
    // the floor; (1, -1) stays at 0.
    std::vector<std::string> driven = floored;
    // The table is declared valid at an input level of 0 and the input is set to 5. The products
    // with |N| = 2 go from -65 to -60, while (-1, 2) keeps its -30 because its |N| is 1. A level
    // equal to the floor is kept, so both rows come back.
    driven.insert(driven.end(), {"--levels-at", "0", "--input-level", "5"});
    EXPECT_EQ(runProgram(driven).output,
              "n,m,offset,crossing,spur_freq,kind,level\n-2,2,-45,100,85,other,-60\n-1,2,40,150,170,other,-30\n"
              "1,-1,0,0,130,wanted,0\n2,-2,-15,100,115,half_if,-60\n");
    // The JSON names the levels it was made with: the file as given and the options given.
    std::vector<std::string> json = driven;
    // This replaces whole arguments only, so the value of "--format" changes while the path of the
    // level file, which merely ends in csv, stays as it is.
    std::replace(json.begin(), json.end(), std::string("csv"), std::string("json"));
    const std::string answer = runProgram(json).output;
    // The path is put into the expected text as it stands, which holds as long as it has no
    // character that JSON must escape. The first closing brace ends the levels and the second ends
    // the mixer.
    EXPECT_NE(answer.find(R"("products":"difference","levels":{"file":")" + levels +
                          R"(","at":0,"input":5,"floor":-60}},"at":130)"),
              std::string::npos)
        << answer;
    std::remove(levels.c_str());
}

TEST(Levels, TheFloorLeavesAChartWithFewerLetters) {
    const std::string levels = levelFile();
    const std::string keys = "1\n2\n100\n2\n4\n1\n50\n150\n50\n0\n\nx1\n6\n";
    // Runs the menus and collects the legend from the graphics snapshot: the first eight
    // characters of each row, which hold the letter and the pair. Row 0 is skipped, as it holds
    // the headings, and the collection stops at the first row that is too short or starts with a
    // space.
    const auto legend = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> rows;
        // The loop uses the snapshots of a run that is only a temporary. Because the member is
        // named directly, the whole result lives until the loop ends.
        for (const Snapshot& s : runHeadless(keys, arguments).snapshots) {
            if (s.mode != "graphics") continue;
            for (int r = 1; r <= 24 && s.rows[r].size() >= 8 && s.rows[r][0] != ' '; ++r)
                rows.push_back(s.rows[r].substr(0, 8));
        }
        return rows;
    };
    // Without levels the legend has nine pairs, and with the floor below it has seven. The letters
    // are given out after the products are left out: C is (-2, 2) here, but becomes (-1, 1) once
    // that product is gone.
    EXPECT_EQ(legend({}).size(), 9u);
    // The menus' export of the same chart carries the levels, as the command's does.
    const std::string exported = temporaryPath("levels-export.csv");
    runHeadless(keys, {"--levels", levels, "--floor", "-60", "--export", exported});
    EXPECT_EQ(readFile(exported), runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4",
                                              "--products", "difference", "--sweep", "50:150", "--delta", "50",
                                              "--levels", levels, "--floor", "-60", "--format", "csv"})
                                      .output);
    // Both outputs could agree and still lack the levels, so the extra column is checked on its
    // own.
    EXPECT_NE(readFile(exported).find(",kind,level\n"), std::string::npos);
    fs::remove(exported);
    // As JSON too, the levels named alike.
    const std::string exportedJson = temporaryPath("levels-export.json");
    runHeadless(keys, {"--levels", levels, "--floor", "-60", "--export", exportedJson});
    const std::string chartJson =
        runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference",
                    "--sweep", "50:150", "--delta", "50", "--levels", levels, "--floor", "-60", "--format", "json"})
            .output;
    EXPECT_EQ(readFile(exportedJson), chartJson);
    EXPECT_NE(chartJson.find(R"("levels":{"file":")" + levels + R"(","floor":-60}})"), std::string::npos) << chartJson;
    fs::remove(exportedJson);
    // (-2, 2) and (2, -2) at -65 dBc lie below -60; (-3, 1) and (3, -1) have no level and stay.
    EXPECT_EQ(
        legend({"--levels", levels, "--floor", "-60"}),
        (std::vector<std::string>{"A -3  +1", "B -2  +1", "C -1  +1", "D -1  +2", "E +1  -1", "F +2  -1", "G +3  -1"}));
    std::remove(levels.c_str());
}

// Each of these has to end before the menus draw anything, so that a mistake in the options is not
// found after the questions have been answered. The fourth case names a bad file and also lacks an
// option: the missing option is what gets reported, so the pairs are checked before the file is
// read.
TEST(Levels, BadFilesAndOptionPairsStopBeforeAnyScreen) {
    const std::string bad = temporaryPath("bad-levels.csv");
    // The bad cell starts at the fifth character of the third line, after "1,2,", and both counts
    // start at 1. The messages below give it as 3:5.
    std::ofstream(bad) << "N\\M,0,1\n0,1,2\n1,2,x3\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--keys", "-", "--levels", bad},
         "mixchart: " + bad + ":3:5: 'x3' is not a level from -300 to 300, empty or NA\n"},
        {{"--keys", "-", "--levels", "/nonexistent/levels"},
         "mixchart: /nonexistent/levels: No such file or directory\n"},
        {{"--keys", "-", "--floor", "-50"}, "mixchart: --floor: only with --levels\nTry 'mixchart --help'\n"},
        {{"--keys", "-", "--levels", bad, "--input-level", "3"},
         "mixchart: --input-level: only with --levels-at\nTry 'mixchart --help'\n"},
        {{"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference", "--at", "1",
          "--delta", "1", "--levels-at", "0"},
         "mixchart: --levels-at: only with --levels\nTry 'mixchart --help'\n"},
        {{"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference", "--at", "1",
          "--delta", "1", "--levels", bad},
         "mixchart: " + bad + ":3:5: 'x3' is not a level from -300 to 300, empty or NA\n"},
    };
    for (const auto& [arguments, error] : cases) {
        // In the menus 6 is the answer that ends a run, so a program that wrongly went on would
        // have a way to finish, and its screen would show up in the output checked below.
        const HeadlessRun run = runProgram(arguments, "6\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, error);
        EXPECT_EQ(run.output, "");  // no screen was shown
    }
    std::remove(bad.c_str());
}

// An upper order of 2.5 is the way to ask for order 2 alone, since the two orders may not be
// equal. The wanted product (1, -1) also has order 2, but its offset of 0 does not forbid
// anything. What remains of 50 to 150 after 95 to 105 is taken out is two bands of width 45.
TEST(BandsCommand, TextCsvJsonAndTheChartsGuard) {
    // Type 1, LO 100, order 2: only (-1, 1) counts, its offset 200 - 2F within 10 from 95 to 105.
    const std::vector<std::string> bands = {"bands",    "--type",  "1",          "--fixed",    "lo=100",
                                            "--orders", "2:2.5",   "--products", "difference", "--sweep",
                                            "50:150",   "--guard", "10"};
    EXPECT_EQ(runProgram(bands).output, "50 95\n105 150\n");
    std::vector<std::string> csv = bands, json = bands;
    csv.insert(csv.end(), {"--format", "csv"});
    json.insert(json.end(), {"--format", "json"});
    EXPECT_EQ(runProgram(csv).output, "from,to,width\n50,95,45\n105,150,45\n");
    EXPECT_EQ(runProgram(json).output,
              R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,2.5],"products":"difference"},)"
              R"("sweep":[50,150],"guard":10,"bands":[{"from":50,"to":95},{"from":105,"to":150}]})"
              "\n");
    // No band: nothing, and status 0.
    const HeadlessRun none = runProgram({"bands", "--type", "1", "--fixed", "lo=100", "--orders", "2:2.5", "--products",
                                         "difference", "--sweep", "90:110", "--guard", "50"});
    // With a guard of 50, the offset 200 - 2F is too small from 75 to 125, which covers the whole
    // sweep from 90 to 110. Finding no band is an answer and not an error.
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.output, "");
    // The chart's JSON with a guard ends with the same bands.
    const HeadlessRun chart =
        runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:2.5", "--products", "difference",
                    "--sweep", "50:150", "--delta", "50", "--guard", "10", "--format", "json"});
    // The bands come last in the chart's JSON, after the array of lines that the bracket at the
    // start of this text closes.
    EXPECT_NE(chart.output.find(R"(],"guard":10,"bands":[{"from":50,"to":95},{"from":105,"to":150}]})"),
              std::string::npos)
        << chart.output;
    const HeadlessRun negative = runProgram({"bands", "--type", "1", "--fixed", "lo=100", "--orders", "2:3",
                                             "--products", "difference", "--sweep", "1:2", "--guard", "-1"});
    EXPECT_EQ(negative.status, 2);
    EXPECT_EQ(negative.errors, "mixchart: --guard: must be 0 or more, not -1\nTry 'mixchart --help'\n");
}

// Status 4 stands for a result that could not be written, as opposed to 2 for arguments that are
// refused. Both kinds of picture are tried, and the directory is missing, so the system's own
// reason ends the message.
TEST(Commands, AFileThatCannotBeWrittenEndsWithStatus4) {
    for (const std::string file : {"/nonexistent/dir/chart.png", "/nonexistent/dir/chart.svg"}) {
        const HeadlessRun run =
            runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference",
                        "--sweep", "50:150", "--delta", "50", "--output", file});
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.errors, "mixchart: cannot write " + file + ": No such file or directory\n");
    }
    // In the menus the run goes on and ends with 4, which the last snapshot says too.
    const HeadlessRun menus =
        runHeadless("1\n2\n100\n2\n4\n1\n50\n150\n50\n0\n\nx1\n6\n", {"--save-chart", "/nonexistent/dir/chart.png"});
    // The answers after the chart are still taken, down to the final 6, so a failed save does not
    // interrupt the session. It only changes the status at the end.
    EXPECT_EQ(menus.status, 4);
    EXPECT_EQ(menus.snapshots.back().event, "exit 4");
    EXPECT_EQ(menus.errors, "mixchart: cannot write /nonexistent/dir/chart.png: No such file or directory\n");
    const HeadlessRun exported =
        runHeadless("1\n2\n100\n2\n4\n2\n130\n50\n1\n3\n6\n", {"--export", "/nonexistent/dir/table.csv"});
    EXPECT_EQ(exported.status, 4);
    EXPECT_EQ(exported.snapshots.back().event, "exit 4");
    EXPECT_EQ(exported.errors, "mixchart: cannot write /nonexistent/dir/table.csv: No such file or directory\n");
    // A run that ends otherwise keeps its own status, in its last snapshot too.
    const HeadlessRun cut = runHeadless("1\n2\n100\n2\n4\n2\n130\n50\n1\n", {"--export", "/nonexistent/dir/t.csv"});
    // These keys stop right after the table, with no answer for the menu that follows, so the run
    // ends with 3 for the missing keys. The export has failed by then as well, but its 4 does not
    // replace a status that is already not 0.
    EXPECT_EQ(cut.status, 3);
    EXPECT_EQ(cut.snapshots.back().event, "exit 3");
}

// No "--products" is given here, which for a command means all of them, while the menus show only
// the difference products unless told otherwise. With all products the lowest order may be 1,
// which is what lets (0, 1) and (1, 0) in.
TEST(Commands, EveryProductByDefaultFromOrderOneAndWithinABox) {
    // An up-converter (type 4, LO fixed at 100) at an output of 130: the LO leakage (0, 1) at 100
    // and the input feedthrough (1, 0) at the input 30 are its strongest spurs.
    const std::vector<std::string> table = {"table", "--type", "4",   "--fixed", "lo=100", "--orders",
                                            "1:3",   "--at",   "130", "--delta", "120",    "--format"};
    std::vector<std::string> csv = table;
    csv.push_back("csv");
    const HeadlessRun run = runProgram(csv);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("\n0,1,-30,100,100,lo_harmonic\n"), std::string::npos) << run.output;
    // The input is always 100 below the output for this mixer, so the offset of (1, 0) is -100 at
    // every frequency. It is inside the delta of 120, which would not be so with the 50 used
    // elsewhere. An offset that is constant has no crossing, and the column shows 0.
    EXPECT_NE(run.output.find("\n1,0,-100,0,30,input_harmonic\n"), std::string::npos) << run.output;
    // The box leaves out |M| > 1, and JSON says so after the orders.
    std::vector<std::string> boxed = table;
    // The box 3:1 keeps the products with |N| up to 3 and |M| up to 1, in addition to the limit
    // that the orders set.
    boxed.insert(boxed.end(), {"json", "--box", "3:1"});
    const HeadlessRun json = runProgram(boxed);
    EXPECT_EQ(json.output.rfind(R"({"mixer":{"type":4,"fixed":"lo","freq":100,"orders":[1,3],"box":[3,1],)"
                                R"("products":"all"},)",
                                0),
              0u)
        << json.output;
    EXPECT_EQ(json.output.find(R"("m":2)"), std::string::npos) << json.output;
    EXPECT_EQ(json.output.find(R"("m":-2)"), std::string::npos) << json.output;
    // The menus take the box too: the same table through the dialogs.
    const std::string printer = temporaryPath("box-printer");
    fs::remove(printer);
    // The menus need "--products all" here to match the command below, which has it by default.
    // Both sides use orders 2 to 3, not the 1 to 3 of the runs above.
    ASSERT_EQ(runHeadless("4\n2\n100\n2\n3\n2\n130\n120\n2\n3\n6\n",
                          {"--printer", printer, "--products", "all", "--box", "3:1"})
                  .status,
              0);
    EXPECT_EQ(runProgram({"table", "--type", "4", "--fixed", "lo=100", "--orders", "2:3", "--at", "130", "--delta",
                          "120", "--box", "3:1"})
                  .output,
              withLineFeeds(readFile(printer)));
    fs::remove(printer);
}

TEST(ChartCommand, AConstantOffsetOutsideTheWindowDrawsNothing) {
    // Type 1, LO 100: (1, -2) has the constant offset +100, beyond the delta of 50. A sweep that
    // spans 0 used to draw it as a vertical line at 0.
    const HeadlessRun run = runProgram({"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:3", "--sweep",
                                        "-50:150", "--delta", "50", "--format", "csv"});
    EXPECT_EQ(run.status, 0) << run.errors;
    // The commas on both sides make these whole fields, so neither (-1, -2) nor (1, -20) would
    // match. The second check shows that the chart is not simply empty.
    EXPECT_EQ(run.output.find(",1,-2,"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(",1,-1,"), std::string::npos) << run.output;  // the wanted line, offset 0
}

TEST(BandsCommand, ExactToTheLastWrittenDigit) {
    // Adds the case's arguments to those that the cases share and returns what the command prints,
    // which is text unless the case asks for another format. The list is taken by value, so it can
    // be written in place at the call.
    const auto bands = [](std::vector<std::string> more) {
        std::vector<std::string> arguments = {"bands", "--type", "1"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const HeadlessRun run = runProgram(arguments);
        EXPECT_EQ(run.status, 0) << run.errors;
        return run.output;
    };
    // The crossing at 50 forbids only the sweep's first point: no band 50 to 50.00000000000001.
    EXPECT_EQ(bands({"--fixed", "lo=100", "--orders", "4:4.5", "--sweep", "50:60", "--guard", "0"}), "50 60\n");
    // The gap around 2400 belongs to (-4, 5), where 5F = 6 * 2000. Its offset changes by 1.25 for
    // each unit of F, so a guard of 10 reaches 8 to each side. The gap around 2500 belongs to (-3,
    // 4), where 4F = 5 * 2000; its slope of 4/3 gives 7.5 to each side.
    EXPECT_EQ(bands({"--fixed", "lo=2000", "--orders", "2:10", "--sweep", "2300:2600", "--guard", "10"}),
              "2300 2392\n2408 2492.5\n2507.5 2600\n");
    // 1.02 exactly, not its single: (-1, 2) at Fx = 3 * 1.02 - F is within 0.1 of F from 1.48 to 1.58.
    const std::string low =
        bands({"--fixed", "lo=1.02", "--orders", "2:3", "--sweep", "1:2", "--guard", "0.1", "--format", "csv"});
    // The lower edge of 1.07 comes from (-1, 1), whose offset 2.04 - 2F is within 0.1 from 0.97 to
    // 1.07. The widths are exact too: 1.48 - 1.07 is written as 0.41, with no digits left over
    // from binary arithmetic.
    EXPECT_NE(low.find("\n1.07,1.48,0.41\n"), std::string::npos) << low;
    EXPECT_NE(low.find("\n1.58,2,0.42\n"), std::string::npos) << low;
    // The birdie 2 * LO = Fout: with the output at 1000 the LO is F - 1000, and 2 (F - 1000) is
    // within 10 of 1000 from 1495 to 1505.
    EXPECT_EQ(bands({"--fixed", "out=1000", "--orders", "2:3", "--sweep", "1400:1600", "--guard", "10"}),
              "1400 1495\n1505 1600\n");
    // A passband from 60 to 70 on the input side: (-1, 1) at Fx = 200 - F passes it for F from
    // 130 to 140. Above the LO nothing else counts: (2, 0) at (F - 100) / 2 passes it only from
    // 220, the window catches (-1, 1) only at 95 to 105, and the birdies 2 * LO = |F - 100| lie
    // 10 around 300.
    const std::string json = bands({"--fixed", "lo=100", "--orders", "2:2.5", "--sweep", "110:200", "--guard", "10",
                                    "--passband", "60:70", "--format", "json"});
    EXPECT_NE(json.find(R"("sweep":[110,200],"guard":10,"passband":[60,70],)"
                        R"("bands":[{"from":110,"to":130},{"from":140,"to":200}]})"),
              std::string::npos)
        << json;
}

TEST(Commands, MessagesEscapeTheControlsAndInvalidUtf8OfWhatTheyQuote) {
    using namespace std::string_literals;
    // A level file whose name and bad cell hold control bytes, a NUL and a byte that is not UTF-8.
    const std::string levels = temporaryPath("levels\x1B[31m\x01.csv");
    const std::string levelsShown = temporaryPath("levels\\x1B[31m\\x01.csv");
    // The suffix s makes a string that knows its length. Without it the text would end at the NUL
    // and the bytes after it would not reach the file. The bad cell starts at the fifth character
    // of the second line, hence 2:5 in the message.
    std::ofstream(levels, std::ios::binary) << "N\\M,0,1\n0,1,-2\0\x1B[2J\xFF\n"s;
    const std::string badCell =
        levelsShown + ":2:5: '-2\\x00\\x1B[2J\\xFF' is not a level from -300 to 300, empty or NA\n";
    const std::vector<std::string> table = {"table", "--type", "1", "--fixed", "lo=100", "--orders",
                                            "2:4",   "--at",   "1", "--delta", "1"};
    // The list ends with "--output", so the first argument that a case adds is the name of the
    // picture.
    const std::vector<std::string> chart = {"chart", "--type",  "1",      "--fixed", "lo=100", "--orders",
                                            "2:4",   "--sweep", "50:150", "--delta", "50",     "--output"};
    // Takes the list by value and returns the extended copy, so the shared arguments stay the same
    // for the next case.
    const auto with = [](std::vector<std::string> arguments, const std::vector<std::string>& more) {
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    // The quoted text reaches the messages by several routes: a cell, an option's value, an
    // option's name, and the paths of files to read or write. Of the misspelt option only the name
    // is shown, without the byte after the equals sign. The two bytes C0 AF look like a UTF-8 pair
    // but are an overlong form, which is invalid, so both are escaped.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    } cases[] = {
        {with(table, {"--levels", levels}), 2, "mixchart: " + badCell},
        {{"--keys", "-", "--levels", levels}, 2, "mixchart: " + badCell},
        {with(table, {"--format", "\x1B[2J"}), 2,
         "mixchart: --format: must be text, csv or json, not '\\x1B[2J'\nTry 'mixchart --help'\n"},
        {with(table, {"--bo\x1B[Hgus=\x9B"}), 2,
         "mixchart: --bo\\x1B[Hgus: not an option of 'table'\nTry 'mixchart --help'\n"},
        {with(table, {"--box", "1:\xC0\xAF"}), 2,
         "mixchart: --box: '\\xC0\\xAF' is not a decimal number within single precision\nTry 'mixchart --help'\n"},
        {{"--keys", "/nonexistent/\x1B]0;x\x07"},
         2,
         "mixchart: cannot read key script /nonexistent/\\x1B]0;x\\x07: No such file or directory\n"},
        {{"--keys", "-", "--font", "/nonexistent/\x7F"},
         2,
         "mixchart: /nonexistent/\\x7F: cannot open (No such file or directory)\n"},
        {with(chart, {temporaryPath("chart.png"), "--font", "/nonexistent/\x7F"}), 2,
         "mixchart: /nonexistent/\\x7F: cannot open (No such file or directory)\n"},
        {with(chart, {"/nonexistent/\n.png"}), 4,
         "mixchart: cannot write /nonexistent/\\x0A.png: No such file or directory\n"},
    };
    for (const auto& [arguments, status, error] : cases) {
        const HeadlessRun run = runProgram(arguments, "6\n");
        EXPECT_EQ(run.status, status) << error;
        EXPECT_EQ(run.errors, error);
    }
    fs::remove(levels);
}

TEST(Commands, UsageErrorsNameTheOption) {
    // A complete and valid mixer, so that a case built on it is refused only for what it adds. The
    // case that gives "--type" a second time depends on the one here.
    const std::vector<std::string> mixer = {"--type", "1", "--fixed", "lo=100", "--orders", "2:4"};
    // Appends a case's arguments to a valid start of the table command. Cases that need a wrong or
    // missing mixer option write out the whole list instead.
    const auto table = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = {"table"};
        arguments.insert(arguments.end(), mixer.begin(), mixer.end());
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    // Each case gives the arguments and the option with its reason, without the program's name and
    // the hint that surround it on the error output. What follows an option is taken as its value
    // if it is a number, even a negative one such as -5, but not if it looks like another option,
    // such as -x. The lowest order allowed depends on the products: 1 with all of them, 2 with the
    // difference products alone.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"table", "--fixed", "lo=100", "--orders", "2:4", "--at", "1", "--delta", "1"}, "--type: is required"},
        {{"table", "--type", "2.5", "--fixed", "lo=100", "--orders", "2:4", "--at", "1", "--delta", "1"},
         "--type: must be a whole number from 1 to 5, not 2.5"},
        {{"table", "--type", "1", "--fixed", "if=100", "--orders", "2:4", "--at", "1", "--delta", "1"},
         "--fixed: must be out=F, lo=F or in=F, not 'if=100'"},
        {{"table", "--type", "1", "--fixed", "lo=100", "--orders", "4:4", "--at", "1", "--delta", "1"},
         "--orders: must be MIN:MAX with 1 <= MIN < MAX <= 20, not 4:4"},
        {table({"--at", "nan", "--delta", "1"}), "--at: 'nan' is not a decimal number within single precision"},
        {table({"--at", "0x10", "--delta", "1"}), "--at: '0x10' is not a decimal number within single precision"},
        {table({"--at", "1e39", "--delta", "1"}), "--at: '1e39' is not a decimal number within single precision"},
        {table({"--at", "1", "--delta", "1", "--format", "svg"}), "--format: must be text, csv or json, not 'svg'"},
        {table({"--at", "1", "--delta", "1", "--printer", "p"}), "--printer: only the menus take it, not a command"},
        {table({"--at", "1", "--delta", "1", "--bogus"}), "--bogus: not an option of 'table'"},
        {table({"--at", "1", "--delta", "1", "--type", "2"}), "--type: given more than once"},
        {table({"--at", "1", "--delta", "1", "--products", "sum"}), "--products: must be difference or all, not 'sum'"},
        {{"--products", "some"}, "--products: must be difference or all, not 'some'"},
        {{"--products", "all", "table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--at", "1", "--delta",
          "1"},
         "--products: give it after 'table'"},
        {table({"--at", "1", "--delta"}), "--delta: a value is missing"},
        // A missing value is never the next option, nor what follows "--option=".
        {table({"--at", "--delta", "5"}), "--at: a value is missing"},
        {table({"--at", "1", "--delta=", "--format", "csv"}), "--delta: a value is missing"},
        {table({"--at", "1", "--delta", "-x"}), "--delta: a value is missing"},
        {table({"--at", "1", "--delta", "--"}), "--delta: a value is missing"},
        {table({"--at", "-5", "--delta", "1", "--format"}), "--format: a value is missing"},  // -5 is a value
        {{"--keys", "--products", "all"}, "--keys: a value is missing"},
        {{"--printer=", "table"}, "--printer: a value is missing"},
        // An argument is never split at its spaces, an option given with "=" is named without it.
        {table({"--at", "1", "--delta", "1", "--format csv"}), "--format csv: not an option of 'table'"},
        {table({"--at", "1 2", "--delta", "1"}), "--at: '1 2' is not a decimal number within single precision"},
        {table({"--at", "1", "--delta", "1", "--bogus=1 2"}), "--bogus: not an option of 'table'"},
        {table({"--at", "1", "--delta", "1", "--printer=p"}), "--printer: only the menus take it, not a command"},
        {table({"--at", "1", "--delta", "1", "--", "--format", "csv"}), "--format: an argument 'table' does not take"},
        {{"-V=2"}, "-V: takes no value"},
        {{"-Vx"}, "-Vx: not an option of mixchart"},
        {{"--window=csv"}, "--window: takes no value"},
        // A command's option before the command's name, the command left incomplete without it.
        {{"--type", "1", "bands", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "1:5", "--guard", "1"},
         "--type: give it after 'bands'"},
        {{"table", "--type", "1", "--fixed", "lo=100", "--orders", "1:4", "--products", "difference", "--at", "1",
          "--delta", "1"},
         "--orders: must be MIN:MAX with 2 <= MIN < MAX <= 20, not 1:4"},
        {{"table", "--type", "1", "--fixed", "lo=100", "--orders", "0.5:4", "--at", "1", "--delta", "1"},
         "--orders: must be MIN:MAX with 1 <= MIN < MAX <= 20, not 0.5:4"},
        {table({"--at", "1", "--delta", "1", "--box", "2.5:3"}),
         "--box: must be N:M, whole numbers 0 or more and not both 0, not 2.5:3"},
        {table({"--at", "1", "--delta", "1", "--box", "-1:3"}),
         "--box: must be N:M, whole numbers 0 or more and not both 0, not -1:3"},
        {table({"--at", "1", "--delta", "1", "--box", "0:0"}),
         "--box: must be N:M, whole numbers 0 or more and not both 0, not 0:0"},
        {table({"--at", "1", "--delta", "1", "--box", "3"}), "--box: '3' is not two numbers A:B"},
        {{"--box", "3:3", "table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--at", "1", "--delta", "1"},
         "--box: give it after 'table'"},
        {{"--box", "3:0.5"}, "--box: must be N:M, whole numbers 0 or more and not both 0, not 3:0.5"},
        {{"bands", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "1:5", "--guard", "1",
          "--passband", "5:5"},
         "--passband: must be L:H with L < H, not 5:5"},
        {{"bands", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "1:5", "--guard", "1e-999"},
         "--guard: '1e-999' has too many digits for an exact answer"},
        {{"--keys", "k", "table"}, "--keys: only the menus take it, not a command"},
        {table({"--at", "1", "--delta", "1", "--window"}), "--window: only the menus take it, not a command"},
        {{"--window", "--keys", "-"}, "--keys: cannot be given with --window"},
        // Two outputs on one file would lose one of them.
        {{"--printer", "report.txt", "--export", "report.txt"}, "--export: names the same file as --printer"},
        {{"--save-chart", "x.png", "--keys", "-", "--export", "./x.png"},
         "--export: names the same file as --save-chart"},
        {{"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "5:5", "--delta", "1", "--format",
          "csv"},
         "--sweep: must be A:B with A < B, not 5:5"},
        {{"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "1:5", "--delta", "1", "--output",
          "chart.jpg"},
         "--output: must name a .png or .svg file, not 'chart.jpg'"},
        // The bands are only in the JSON: a guard with a picture or CSV would be ignored.
        {{"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "1:5", "--delta", "1", "--guard",
          "10", "--output", "chart.svg"},
         "--guard: is only for --format json"},
        {{"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "1:5", "--delta", "1", "--guard",
          "10", "--format", "csv"},
         "--guard: is only for --format json"},
    };
    for (const auto& [arguments, error] : cases) expectUsageError(arguments, error);
    // Help asked for after a command's name is that command's own, and it is given although the
    // required options are missing. It counts as success.
    const HeadlessRun help = runProgram({"table", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: mixchart table", 0), 0u);
}

}  // namespace
}  // namespace mixchart::testing
