// The plan command through the program: its answer in each format for a case worked by hand, no
// plan at all, the level floor, the margin plot's files, and its usage errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

namespace fs = std::filesystem;

std::string temporaryPath(const std::string& name) {
    return (fs::path(::testing::TempDir()) / ("mixchart-plan-" + std::to_string(getpid()) + "-" + name)).string();
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::string> plan(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"plan"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Type 1 with the output (the IF) P chosen from 1 to 99, RF sweeps 100 to 120 and 130 to 140,
// order 2 of all products, guard 0. The LO is F - P, so every P below 100 is a plan. A product
// (N, M) lies at Fx = (P - M (F - P)) / N, and its margin in each sweep is:
//   the image (-1, 1) at F - 2P: |offset| = 2P, where F > 2P (P < 60 in sweep 1);
//   (1, 1) at 2P - F: least |2P - 2F| = 200 - 2P in sweep 1 (P > 50), 260 - 2P in sweep 2;
//   (2, 0) at P / 2: least |P/2 - F| = 100 - P/2 in sweep 1;
//   the birdies (0, -+2): least |2 (F - P) - P| = |2F - 3P|: 0 for P from 200/3 to 80 in sweep 1
//   (from 260/3 to 280/3 in sweep 2), else 200 - 3P below and 3P - 240 above (260 - 3P,
//   3P - 280 in sweep 2);
//   (-2, 0) and (-1, -1) lie below zero.
// Zones: [1, 200/3] (2P, 200 - 3P and 100 - P/2 all meet 80 at P = 40, the best; the image is
// first of them), [80, 260/3] (3P - 240 = 260 - 3P = 10 at 250/3), [280/3, 99] (200 - 2P =
// 3P - 280 = 8 at 96); (0, -2) names each end at a birdie, the first of its pair.
const std::vector<std::string> twoSweeps = {"--type",  "1",       "--fixed", "out=1:99", "--orders", "2:2.5",
                                            "--sweep", "100:120", "--sweep", "130:140",  "--guard",  "0"};

TEST(PlanCommand, AHandWorkedPlanInEachFormat) {
    const HeadlessRun text = runProgram(plan(twoSweeps));
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(text.output,
              "    FROM        TO     WIDTH  MARGIN        AT  CLOSED BELOW BY          CLOSED ABOVE BY\n"
              "       1  66.66667  65.66667      80        40  P1                       N=0 M=-2 sweep 1 birdie\n"
              "      80  86.66667  6.666667      10  83.33333  N=0 M=-2 sweep 1 birdie  N=0 M=-2 sweep 2 birdie\n"
              "93.33333        99  5.666667       8        96  N=0 M=-2 sweep 2 birdie  P2\n"
              "best plan: fixed output 40, margin 80, limited by N=-1 M=1 sweep 1 window\n"
              // The LO is F - P: 60 to 80 and 90 to 100 at an IF of 40.
              "at fixed output 40: LO 60 to 80, input 100 to 120 (sweep 1)\n"
              "at fixed output 40: LO 90 to 100, input 130 to 140 (sweep 2)\n");

    std::vector<std::string> csv = plan(twoSweeps), json = plan(twoSweeps);
    csv.insert(csv.end(), {"--format", "csv"});
    json.insert(json.end(), {"--format", "json"});
    EXPECT_EQ(runProgram(csv).output,
              "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n"
              "1,66.66666666666667,65.66666666666667,40,80,,,,,0,-2,1,birdie\n"
              "80,86.66666666666667,6.666666666666667,83.33333333333333,10,0,-2,1,birdie,0,-2,2,birdie\n"
              "93.33333333333333,99,5.666666666666667,96,8,0,-2,2,birdie,,,,\n");
    EXPECT_EQ(runProgram(json).output,
              R"({"mixer":{"type":1,"fixed":"out","vary":[1,99],"orders":[2,2.5],"products":"all"},)"
              R"("sweeps":[[100,120],[130,140]],"guard":0,"zones":[)"
              R"({"from":1,"to":66.66666666666667,"width":65.66666666666667,"at":40,"margin":80,)"
              R"("from_limit":null,"to_limit":{"n":0,"m":-2,"sweep":1,"rule":"birdie"}},)"
              R"({"from":80,"to":86.66666666666667,"width":6.666666666666667,"at":83.33333333333333,"margin":10,)"
              R"("from_limit":{"n":0,"m":-2,"sweep":1,"rule":"birdie"},)"
              R"("to_limit":{"n":0,"m":-2,"sweep":2,"rule":"birdie"}},)"
              R"({"from":93.33333333333333,"to":99,"width":5.666666666666667,"at":96,"margin":8,)"
              R"("from_limit":{"n":0,"m":-2,"sweep":2,"rule":"birdie"},"to_limit":null}],)"
              R"("best":{"at":40,"margin":80,"limit":{"n":-1,"m":1,"sweep":1,"rule":"window"},)"
              R"("ports":[{"sweep":1,"in":[100,120],"lo":[60,80],"out":[40,40]},)"
              R"({"sweep":2,"in":[130,140],"lo":[90,100],"out":[40,40]}]}})"
              "\n");
}

TEST(PlanCommand, TheFloorLeavesProductsOut) {
    // The level table's birdies (0, 2) at -35 dBc and (2, 0) at -60 lie below a floor of -30: only
    // the image and (1, 1) are left, and nothing counts from 1 to 99. The margin min(2P, 200 - 2P)
    // is largest, 100, at 50.
    const std::string levels = temporaryPath("levels.csv");
    std::ofstream(levels) << "N\\M,0,1,2,3\n0,,-25,-35,-40\n1,-20,0,-30,-12\n2,-60,-55,-65,-60\n";
    std::vector<std::string> floored = plan(twoSweeps);
    floored.insert(floored.end(), {"--levels", levels, "--floor", "-30", "--format", "csv"});
    const HeadlessRun run = runProgram(floored);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n"
              "1,99,98,50,100,,,,,,,,\n");
    fs::remove(levels);
}

TEST(PlanCommand, NoPlanWhereTheLoWouldBeAtOrBelowZero) {
    // An IF from 150 to 200 above every RF of 100 to 120: the LO F - P is below zero everywhere.
    const std::vector<std::string> above = {"--type", "1",       "--fixed", "out=150:200", "--orders",
                                            "2:2.5",  "--sweep", "100:120", "--guard",     "0"};
    const HeadlessRun text = runProgram(plan(above));
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.output,
              "no plan: every fixed output from 150 to 200 puts the input, LO or output at or below zero\n");
    std::vector<std::string> csv = plan(above), json = plan(above);
    csv.insert(csv.end(), {"--format", "csv"});
    json.insert(json.end(), {"--format", "json"});
    EXPECT_EQ(runProgram(csv).output,
              "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n");
    const HeadlessRun none = runProgram(json);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.output, R"({"mixer":{"type":1,"fixed":"out","vary":[150,200],"orders":[2,2.5],"products":"all"},)"
                           R"("sweeps":[[100,120]],"guard":0,"zones":[],"best":null})"
                           "\n");
    // A range that reaches the admissible P only at an end where the output is zero, which is
    // no plan: an output from -5 to 0.
    const std::vector<std::string> touching = {"--type",  "1",       "--fixed", "out=-5:0", "--orders", "2:3",
                                               "--sweep", "100:120", "--guard", "1",        "--format", "json"};
    const HeadlessRun point = runProgram(plan(touching));
    EXPECT_EQ(point.status, 0);
    EXPECT_EQ(point.output, R"({"mixer":{"type":1,"fixed":"out","vary":[-5,0],"orders":[2,3],"products":"all"},)"
                            R"("sweeps":[[100,120]],"guard":1,"zones":[],"best":null})"
                            "\n");
}

TEST(PlanCommand, TheMarginPlotAsSvgOrPngAndAFileThatCannotBeWritten) {
    std::vector<std::string> arguments = plan(twoSweeps);
    arguments.push_back("--output");
    // The extension in any case.
    for (const auto& [name, start] :
         {std::pair<std::string, std::string>{"plot.SVG", "<svg "}, {"plot.Png", "\x89PNG\r\n\x1a\n"}}) {
        SCOPED_TRACE(name);
        const std::string path = temporaryPath(name);
        fs::remove(path);
        std::vector<std::string> output = arguments;
        output.push_back(path);
        const HeadlessRun run = runProgram(output);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(readFile(path).rfind(start, 0), 0u);
        fs::remove(path);
    }
    for (const std::string file : {"/nonexistent/dir/plan.svg", "/nonexistent/dir/plan.png"}) {
        std::vector<std::string> output = arguments;
        output.push_back(file);
        const HeadlessRun run = runProgram(output);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.errors, "mixchart: cannot write " + file + ": No such file or directory\n");
    }
}

// The best is always a plan: the middle of a flat top, a plan that reaches the largest margin, or
// an end where plans stop that it is only approached towards, said so; the least bad inside a
// passband is the plan whose spurs come nearest to leaving it.
TEST(PlanCommand, TheBestIsAPlanAndTheMiddleOfAFlatTop) {
    const struct {
        std::vector<std::string> arguments;
        std::string text;      // the best plan's line
        std::string jsonBest;  // the JSON's best
    } cases[] = {
        // The margin 50 is approached towards an output of 0, which is no plan, and held by every
        // plan from 150 to 200: their middle.
        {{"--type", "2", "--fixed", "out=0:200", "--orders", "3:3.5", "--box", "2:1", "--sweep", "100:200", "--guard",
          "0"},
         "best plan: fixed output 175, margin 50, limited by N=-2 M=1 sweep 1 window\n",
         R"("best":{"at":175,"margin":50,"limit":{"n":-2,"m":1,"sweep":1,"rule":"window"}})"},
        // Without the flat top, only approached: an output of 0, marked open.
        {{"--type", "2", "--fixed", "out=0:100", "--orders", "3:3.5", "--box", "2:1", "--sweep", "100:200", "--guard",
          "0"},
         "best plan: approaching fixed output 0, margin 50, limited by N=-2 M=1 sweep 1 window\n",
         R"("best":{"at":0,"margin":50,"limit":{"n":-2,"m":1,"sweep":1,"rule":"window"},"open":true})"},
        // An LO of 0 is no plan and is never evaluated: the best is LO 1000 with 995.
        {{"--type", "5", "--fixed", "lo=0:1500", "--orders", "1:1.5", "--box", "0:1", "--sweep", "2000:2100", "--guard",
          "5", "--passband", "-10:5"},
         "best plan: fixed LO 1000, margin 995, limited by N=0 M=1 sweep 1 window\n",
         R"("best":{"at":1000,"margin":995,"limit":{"n":0,"m":1,"sweep":1,"rule":"window"}})"},
        // Inside the preselector every IF below 2 has its image in the band: the least bad is 2,
        // where the image reaches the band's edge.
        {{"--type", "2", "--fixed", "out=0.1:2", "--orders", "2:3", "--box", "1:1", "--sweep", "144:148", "--guard",
          "0.01", "--passband", "144:148"},
         "best plan (least bad): fixed output 2, margin 0, limited by N=1 M=-1 sweep 1 passband\n",
         R"("best":{"at":2,"margin":0,"limit":{"n":1,"m":-1,"sweep":1,"rule":"passband"}})"},
    };
    for (const auto& [arguments, text, jsonBest] : cases) {
        SCOPED_TRACE(arguments[3]);
        const HeadlessRun run = runProgram(plan(arguments));
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.output.find(text), std::string::npos) << run.output;
        std::vector<std::string> json = plan(arguments);
        json.insert(json.end(), {"--format", "json"});
        const std::string answer = runProgram(json).output;
        // Up to its limit; the ports follow, then "open" where it is only approached.
        const bool open = jsonBest.ends_with(",\"open\":true}");
        const std::string best = jsonBest.substr(0, jsonBest.size() - (open ? 13 : 1));
        EXPECT_NE(answer.find(best + ",\"ports\":[{\"sweep\":1,"), std::string::npos) << answer;
        EXPECT_EQ(answer.ends_with("]," + std::string("\"open\":true}}\n")), open) << answer;
    }
}

// A passband per sweep: the same filter given once for each sweep is the filter given once for
// them all, but that the JSON lists them; a filter of its own for each sweep is each sweep's.
TEST(PlanCommand, APassbandPerSweep) {
    const std::vector<std::string> receiver = {"--type",  "2",       "--fixed", "out=1:30",    "--orders", "2:4",
                                               "--sweep", "144:148", "--sweep", "144.5:147.5", "--guard",  "0.01"};
    std::vector<std::string> once = plan(receiver), each = plan(receiver);
    once.insert(once.end(), {"--passband", "144:148", "--format", "csv"});
    each.insert(each.end(), {"--passband", "144:148", "--passband", "144:148", "--format", "csv"});
    const HeadlessRun onceRun = runProgram(once), eachRun = runProgram(each);
    EXPECT_EQ(eachRun.status, 0) << eachRun.errors;
    EXPECT_EQ(eachRun.output, onceRun.output);
    each.back() = "json";
    const std::string json = runProgram(each).output;
    EXPECT_NE(json.find(R"("guard":0.01,"passbands":[[144,148],[144,148]],"zones":)"), std::string::npos) << json;
    EXPECT_EQ(json.find(R"("passband":)"), std::string::npos) << json;
    // The second sweep's own, wider filter, 140 to 152: its half-IF product (-2, 2) at RF + IF/2,
    // with RF from 144.5, stays in it up to an IF of 15 (the first sweep's only up to 8); at 30 it
    // is 7.5 above it.
    std::vector<std::string> own = plan(receiver);
    own.insert(own.end(), {"--passband", "144:148", "--passband", "140:152", "--format", "csv"});
    const HeadlessRun ownRun = runProgram(own);
    EXPECT_EQ(ownRun.status, 0) << ownRun.errors;
    EXPECT_EQ(ownRun.output,
              "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n"
              "15,30,15,30,7.5,-2,2,2,passband,,,,\n");
}

// One plan checked, --fixed PORT=P: type 1, the LO F - P, the RF band 100 to 120 behind a
// preselector of the same band, guard 5, box 1:1: at an IF of 5 the image F - 10 is in the band
// for F from 110 to 120, deepest (10 from either end) at 120; at 30 nothing counts, the image's
// margin 40; at 150 the LO is below zero.
TEST(PlanCommand, OnePlanChecked) {
    const auto check = [](const std::string& fixed, const std::string& format) {
        return runProgram(plan({"--type", "1", "--fixed", fixed, "--orders", "2:2.5", "--box", "1:1", "--sweep",
                                "100:120", "--guard", "5", "--passband", "100:120", "--format", format}));
    };
    EXPECT_EQ(check("out=5", "text").output,
              "check: fixed output 5, margin -10, limited by N=-1 M=1 sweep 1 passband\n"
              "at fixed output 5: LO 95 to 115, input 100 to 120 (sweep 1)\n"
              "N=-1 M=1 sweep 1 passband at F 110 to 120, margin -10\n");
    EXPECT_EQ(check("out=5", "csv").output, "n,m,sweep,rule,from,to,margin\n-1,1,1,passband,110,120,-10\n");
    EXPECT_EQ(check("out=5", "json").output,
              R"({"mixer":{"type":1,"fixed":"out","freq":5,"orders":[2,2.5],"box":[1,1],"products":"all"},)"
              R"("sweeps":[[100,120]],"guard":5,"passband":[100,120],"check":{"at":5,"margin":-10,)"
              R"("limit":{"n":-1,"m":1,"sweep":1,"rule":"passband"},)"
              R"("ports":[{"sweep":1,"in":[100,120],"lo":[95,115],"out":[5,5]}]},)"
              R"("conflicts":[{"n":-1,"m":1,"sweep":1,"rule":"passband","from":110,"to":120,"margin":-10}]})"
              "\n");
    EXPECT_EQ(check("out=30", "text").output,
              "check: fixed output 30, margin 40, limited by N=-1 M=1 sweep 1 passband\n"
              "at fixed output 30: LO 70 to 90, input 100 to 120 (sweep 1)\n");
    EXPECT_EQ(check("out=150", "text").output,
              "no plan: fixed output 150 puts the input, LO or output at or below zero\n");
    EXPECT_TRUE(check("out=150", "json")
                    .output.ends_with(R"("check":null,"conflicts":[]})"
                                      "\n"))
        << check("out=150", "json").output;
    expectUsageError(plan({"--type", "1", "--fixed", "out=5", "--orders", "2:3", "--sweep", "100:120", "--guard", "5",
                           "--output", "plot.svg"}),
                     "--output: plots a range of P: give --fixed PORT=P1:P2");
}

// --output with --format: the plot to the file and the answer on standard output, each as either
// alone gives it.
TEST(PlanCommand, ThePlotAndTheAnswerInOneRun) {
    for (const std::string format : {"text", "csv", "json"}) {
        SCOPED_TRACE(format);
        const std::string path = temporaryPath("both.svg");
        fs::remove(path);
        std::vector<std::string> both = plan(twoSweeps), answer = plan(twoSweeps), plot = plan(twoSweeps);
        both.insert(both.end(), {"--output", path, "--format", format});
        answer.insert(answer.end(), {"--format", format});
        const HeadlessRun run = runProgram(both);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.output, runProgram(answer).output);
        const std::string written = readFile(path);
        plot.insert(plot.end(), {"--output", path});
        fs::remove(path);
        EXPECT_EQ(runProgram(plot).output, "");
        EXPECT_EQ(written, readFile(path));
        EXPECT_EQ(written.rfind("<svg ", 0), 0u);
        fs::remove(path);
    }
}

TEST(PlanCommand, UsageErrorsNameTheOption) {
    const std::vector<std::string> mixer = {"--type", "1", "--fixed", "out=1:99", "--orders", "2:3"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = plan(mixer);
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const std::vector<std::string> sweep = {"--sweep", "100:120", "--guard", "1"};
    const auto withSweep = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = with(sweep);
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const std::string unwritten = temporaryPath("unwritten.svg");  // nothing is written on an error
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {plan({"--type", "1", "--fixed", "out=5:5", "--orders", "2:3", "--sweep", "100:120", "--guard", "1"}),
         "--fixed: must be P1:P2 with P1 < P2, not 5:5"},
        {plan({"--type", "1", "--fixed", "lo=9:5", "--orders", "2:3", "--sweep", "100:120", "--guard", "1"}),
         "--fixed: must be P1:P2 with P1 < P2, not 9:5"},
        {plan({"--type", "1", "--fixed", "out=5:6:7", "--orders", "2:3", "--sweep", "100:120", "--guard", "1"}),
         "--fixed: must be out=P1:P2, lo=P1:P2 or in=P1:P2 (or PORT=P), not 'out=5:6:7'"},
        {plan({"--type", "1", "--fixed", "if=1:5", "--orders", "2:3", "--sweep", "100:120", "--guard", "1"}),
         "--fixed: must be out=P1:P2, lo=P1:P2 or in=P1:P2 (or PORT=P), not 'if=1:5'"},
        {with({"--guard", "1"}), "--sweep: is required"},
        {with({"--sweep", "120:100", "--guard", "1"}), "--sweep: must be A:B with A < B, not 120:100"},
        {with({"--sweep", "100:120", "--sweep", "130:130", "--guard", "1"}),
         "--sweep: must be A:B with A < B, not 130:130"},
        {with({"--sweep", "100:120", "--guard"}), "--guard: a value is missing"},
        {with({"--guard", "1", "--sweep"}), "--sweep: a value is missing"},
        {withSweep({"--output"}), "--output: a value is missing"},
        {withSweep({"--output", ""}), "--output: a value is missing"},
        {withSweep({"--output", "plan.jpg"}), "--output: must name a .png or .svg file, not 'plan.jpg'"},
        {withSweep({"--output", "svg"}), "--output: must name a .png or .svg file, not 'svg'"},
        {withSweep({"--format", "svg", "--output", unwritten}), "--format: must be text, csv or json, not 'svg'"},
        {withSweep({"--format", "svg"}), "--format: must be text, csv or json, not 'svg'"},
        {with({"--sweep", "100:120", "--sweep", "130:140", "--sweep", "150:160", "--guard", "1", "--passband", "1:2",
               "--passband", "3:4"}),
         "--passband: given 2 times for 3 sweeps: give it once, or once per --sweep"},
        {withSweep({"--passband", "1:2", "--passband", "3:4"}),
         "--passband: given 2 times for 1 sweeps: give it once, or once per --sweep"},
        {with({"--sweep", "100:120", "--sweep", "130:140", "--guard", "1", "--passband", "1:2", "--passband", "4:3"}),
         "--passband: must be L:H with L < H, not 4:3"},
    };
    for (const auto& [arguments, error] : cases) expectUsageError(arguments, error);
    EXPECT_FALSE(fs::exists(unwritten));
    fs::remove(unwritten);
    const HeadlessRun help = runProgram({"plan", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: mixchart plan --type 1..5 --fixed out=P1:P2|lo=P1:P2|in=P1:P2", 0), 0u);
    EXPECT_NE(help.output.find("\n  --sweep A:B "), std::string::npos) << help.output;
}

}  // namespace
}  // namespace mixchart::testing
