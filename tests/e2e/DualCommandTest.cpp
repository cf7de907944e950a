// The dual command through the program: a textbook receiver worked by hand in each format and
// in its map, a chain with no plan, and its usage errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

std::vector<std::string> dual(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"dual"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The 2 m band (144 to 148) to a first IF P of 10 to 100 and a second IF Q of 0.2 to 2, both
// stages low-side down-converters (LO1 = F - P, LO2 = P - Q), each stage's products of order 2 in
// the box 1:1, a preselector of 143 to 149 and an IF1 window of 0.5. The second image, stage 1's
// wanted pair with the mirror (-1, 1) of stage 2's, meets the IF1 node at Fy = LO2 - Q = P - 2Q:
// it passes the IF1 filter where 2Q <= 0.5, and the preselector (its response F - 2Q is in 143 to
// 149 for every Q here), so it closes the plane below Q = 0.25, through the IF1 filter; its margin
// there is 2Q - 0.5, largest (3.5) at Q = 2 for every P, so the lowest P, 10, is the best. Every
// other tuple stays farther: stage 2's (1, 1) and (-1, -1) put Fy below zero, and the responses
// of stage 1's other pairs (F - 2P, 2P - F and the like) lie below 133, far under the preselector.
const std::vector<std::string> receiver = {
    "--type",  "1",       "--fixed",  "out=10:100", "--orders",   "2:2.5",   "--box",        "1:1",
    "--type2", "1",       "--fixed2", "out=0.2:2",  "--orders2",  "2:2.5",   "--box2",       "1:1",
    "--sweep", "144:148", "--guard",  "0.01",       "--passband", "143:149", "--if1-window", "0.5"};

TEST(DualCommand, ATextbookReceiverInEachFormat) {
    const HeadlessRun text = runProgram(dual(receiver));
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(text.output,
              " AREA  P FROM  P TO  Q FROM  Q TO  MARGIN  AT P  AT Q\n"
              "157.5      10   100    0.25     2     3.5    10     2\n"
              "best plan: IF1 10, IF2 2, margin 3.5, limited by N1=1 M1=-1 N2=-1 M2=1 sweep 1 if1\n"
              "at IF1 10, IF2 2: input 144 to 148, LO1 134 to 138, LO2 8 (sweep 1)\n");
    EXPECT_EQ(runProgram(with(dual(receiver), {"--format", "csv"})).output,
              "zone,ring,vertex,p,q,n1,m1,n2,m2,sweep,rule\n"
              "0,0,0,10,0.25,1,-1,-1,1,1,if1\n"
              "0,0,1,100,0.25,,,,,,\n"
              "0,0,2,100,2,,,,,,\n"
              "0,0,3,10,2,,,,,,\n");
    EXPECT_EQ(runProgram(with(dual(receiver), {"--format", "json"})).output,
              R"({"chain":[{"type":1,"fixed":"out","vary":[10,100],"orders":[2,2.5],"box":[1,1],"products":"all"},)"
              R"({"type":1,"fixed":"out","vary":[0.2,2],"orders":[2,2.5],"box":[1,1],"products":"all"}],)"
              R"("sweeps":[[144,148]],"guard":0.01,"passband":[143,149],"if1_window":0.5,)"
              R"("zones":[{"outline":[[10,0.25],[100,0.25],[100,2],[10,2]],"holes":[],)"
              R"("edges":[[{"n1":1,"m1":-1,"n2":-1,"m2":1,"sweep":1,"rule":"if1"},null,null,null]],)"
              R"("area":157.5,"at":[10,2],"margin":3.5}],)"
              R"("best":{"at":[10,2],"margin":3.5,"limit":{"n1":1,"m1":-1,"n2":-1,"m2":1,"sweep":1,"rule":"if1"},)"
              R"("ports":[{"sweep":1,"in":[144,148],"lo1":[134,138],"if1":[10,10],"lo2":[8,8],"if2":[2,2]}]}})"
              "\n");
}

std::string temporaryPath(const std::string& name) {
    return (std::filesystem::path(::testing::TempDir()) / ("mixchart-dual-" + std::to_string(getpid()) + "-" + name))
        .string();
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(DualCommand, TheMapAsSvgAndPng) {
    // The frame spans pixels 76 to 628 across (P from 10 to 100) and 287 to 49 up (Q from 0.2 to
    // 2): the zone's outline, (10, 0.25) to (100, 2), is filled from row 287 - 0.05 / 1.8 * 238.
    const std::string svg = temporaryPath("map.svg"), png = temporaryPath("map.png");
    const HeadlessRun drawn = runProgram(with(dual(receiver), {"--output", svg}));
    EXPECT_EQ(drawn.status, 0) << drawn.errors;
    EXPECT_EQ(drawn.output, "");  // the picture alone, without --format
    const std::string map = readFile(svg);
    EXPECT_NE(
        map.find(
            R"(<path class="fill" style="fill:#00aa5a;fill-rule:evenodd" d="M76 280.389L628 280.389L628 49L76 49Z"/>)"),
        std::string::npos)
        << map;
    EXPECT_NE(map.find("BEST IF1 10, IF2 2: MARGIN 3.5, 1,-1;-1,1 I SWEEP 1"), std::string::npos);
    const HeadlessRun both = runProgram(with(dual(receiver), {"--output", png, "--format", "csv"}));
    EXPECT_EQ(both.status, 0) << both.errors;
    EXPECT_EQ(both.output.rfind("zone,ring,vertex,p,q,n1,m1,n2,m2,sweep,rule\n", 0), 0u);
    EXPECT_EQ(readFile(png).substr(1, 3), "PNG");
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}

// The numbers of a path's "d", in order.
std::vector<double> pathNumbers(const std::string& d) {
    std::vector<double> numbers;
    for (std::size_t i = 0; i < d.size();) {
        if (d[i] == '-' || std::isdigit(static_cast<unsigned char>(d[i])) != 0) {
            std::size_t used = 0;
            numbers.push_back(std::stod(d.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    return numbers;
}

TEST(DualCommand, TheMapsZonesReadBackAreTheJsonsOutlinesAndHoles) {
    // Two receive bands through a high-side first stage to an IF1 of 10 to 100, the second LO of
    // 1 to 50 chosen: the map's filled paths, read back, are the JSON's zones, ring for ring, at
    // the frame's scale (76 to 628 across, 287 to 49 up), to the six digits the SVG writes.
    const std::vector<std::string> chain = {
        "--type",   "2",       "--fixed",    "out=10:100", "--orders",   "2:4",     "--type2",        "1",
        "--fixed2", "lo=1:50", "--orders2",  "2:4",        "--sweep",    "144:148", "--sweep",        "430:440",
        "--guard",  "0.05",    "--passband", "143:149",    "--passband", "428:442", "--if1-passband", "20:90"};
    const std::string svg = temporaryPath("zones.svg");
    const HeadlessRun run = runProgram(with(with(dual(chain), {"--output", svg}), {"--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json answer = nlohmann::json::parse(run.output);
    const std::string map = readFile(svg);
    std::filesystem::remove(svg);
    std::vector<std::vector<double>> paths;
    for (std::size_t at = map.find("<path class=\"fill\""); at != std::string::npos;
         at = map.find("<path class=\"fill\"", at + 1)) {
        const std::size_t d = map.find(" d=\"", at) + 4;
        paths.push_back(pathNumbers(map.substr(d, map.find('"', d) - d)));
    }
    ASSERT_EQ(paths.size(), answer["zones"].size());
    ASSERT_GT(paths.size(), 5u);
    for (std::size_t z = 0; z < paths.size(); ++z) {
        SCOPED_TRACE("zone " + std::to_string(z));
        std::vector<double> expected;
        const auto add = [&](const nlohmann::json& ring) {
            for (const auto& point : ring) {
                expected.push_back(76 + (point[0].get<double>() - 10) / 90 * 552);
                expected.push_back(287 - (point[1].get<double>() - 1) / 49 * 238);
            }
        };
        add(answer["zones"][z]["outline"]);
        for (const auto& hole : answer["zones"][z]["holes"]) add(hole);
        ASSERT_EQ(paths[z].size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(paths[z][i], expected[i], 1e-3) << i;
    }
}

TEST(DualCommand, NoPlanWhereAFrequencyOfTheChainWouldBeAtOrBelowZero) {
    // LO2 = P - Q is below zero for every plan.
    const HeadlessRun run =
        runProgram(dual({"--type", "1", "--fixed", "out=10:20", "--orders", "2:3", "--type2", "1", "--fixed2",
                         "out=30:40", "--orders2", "2:3", "--sweep", "144:148", "--guard", "1"}));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(
        run.output,
        "no plan: every IF1 from 10 to 20 with every IF2 from 30 to 40 puts a frequency of the wanted chain at or "
        "below zero\n");
    const HeadlessRun json =
        runProgram(dual({"--type", "1", "--fixed", "out=10:20", "--orders", "2:3", "--type2", "1", "--fixed2",
                         "out=30:40", "--orders2", "2:3", "--sweep", "144:148", "--guard", "1", "--format", "json"}));
    EXPECT_NE(json.output.find(R"("zones":[],"best":null})"), std::string::npos) << json.output;
}

TEST(DualCommand, TheTextbookReceiverInDecibelsThroughAnIf1Mask) {
    // The same receiver with every product of unknown level -20 dBc against a limit of -60 dBc,
    // and the IF1 filter a mask falling 20 dB a unit: R1(f) = 4000 - 20 f. The second image's
    // level is -20 (stage 1's pair is its wanted one) and it is in the preselector at some F of the
    // sweep for every Q, so its margin is -60 + 20 + R1(P - 2Q) - R1(P) = 40 Q - 40: it closes
    // the plane up to Q = 1, through the IF1 filter, and the margin is largest, 40 dB, at Q = 2.
    // The other tuples still never count.
    const std::string mask = temporaryPath("if1.csv");
    std::ofstream(mask) << "freq,attenuation_db\n0,4000\n200,0\n";
    std::vector<std::string> arguments = receiver;
    arguments.resize(arguments.size() - 2);  // no --if1-window
    arguments = with(dual(arguments), {"--if1-mask", mask, "--limit", "-60", "--unlisted", "-20"});
    const HeadlessRun text = runProgram(arguments);
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(text.output,
              "AREA  P FROM  P TO  Q FROM  Q TO  MARGIN DB  AT P  AT Q\n"
              "  90      10   100       1     2         40    10     2\n"
              "best plan: IF1 10, IF2 2, margin 40 dB, limited by N1=1 M1=-1 N2=-1 M2=1 sweep 1 if1 (level -20 dBc)\n"
              "at IF1 10, IF2 2: input 144 to 148, LO1 134 to 138, LO2 8 (sweep 1)\n");
    const HeadlessRun json = runProgram(with(arguments, {"--format", "json"}));
    ASSERT_EQ(json.status, 0) << json.errors;
    const nlohmann::json answer = nlohmann::json::parse(json.output);
    EXPECT_EQ(answer["limit"], -60);
    EXPECT_EQ(answer["unlisted"], -20);
    EXPECT_EQ(answer["if1_mask"], mask);
    EXPECT_FALSE(answer.contains("masks"));
    const nlohmann::json limit = {{"n1", 1}, {"m1", -1}, {"n2", -1}, {"m2", 1}, {"sweep", 1}, {"rule", "if1"},
                                  {"level", -20}};
    EXPECT_EQ(answer["zones"][0]["edges"][0][0], limit);
    EXPECT_EQ(answer["best"]["limit"], limit);
    EXPECT_EQ(answer["best"]["margin"], 40);
    // The map says the limit and that its margins are in dB.
    const std::string svg = temporaryPath("decibels.svg");
    ASSERT_EQ(runProgram(with(arguments, {"--output", svg})).status, 0);
    const std::string map = readFile(svg);
    for (const char* expected : {"SPUR-FREE PLANS: IF1 ACROSS, IF2 UP, LIMIT -60 DBC",
                             "BEST IF1 10, IF2 2: MARGIN 40 DB, 1,-1;-1,1 I SWEEP 1", "BRIGHTER: MORE DB (TO 40)"}) {
        EXPECT_NE(map.find(expected), std::string::npos) << expected;
    }
    std::filesystem::remove(svg);
    // A mask that is no mask: its file, line and column, status 2.
    std::ofstream(mask) << "freq,attenuation_db\n0,4000\n";
    const HeadlessRun bad = runProgram(arguments);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.errors.find(mask + ":"), std::string::npos) << bad.errors;
    std::filesystem::remove(mask);
}

TEST(DualCommand, AChainTooLargeToSolveIsRefused) {
    // Orders 2 to 20 at each stage make some 640,000 tuples a sweep: refused with what to lower,
    // status 2, before the memory runs out.
    const HeadlessRun run = runProgram(dual({"--type", "1", "--fixed", "out=10:100", "--orders", "2:20", "--type2", "1",
                                             "--fixed2", "out=0.2:2", "--orders2", "2:20", "--sweep", "144:148",
                                             "--guard", "0.01"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors,
              "mixchart: the chain has more than 500000 conflicts (each tuple's rules over each sweep, and in dB "
              "each mask cell's), more than one dual plan takes: lower --orders or --orders2, give --box or --box2, "
              "or fewer sweeps or mask points\n");
}

TEST(DualCommand, UsageErrorsNameTheOption) {
    const std::vector<std::string> stage1 = {"--type", "1", "--fixed", "out=10:100", "--orders", "2:3"};
    const std::vector<std::string> stage2 = {"--type2", "1", "--fixed2", "out=1:2", "--orders2", "2:3"};
    const std::vector<std::string> sweep = {"--sweep", "144:148", "--guard", "1"};
    const auto chain = [&](std::vector<std::string> more) {
        return with(with(with(dual(stage1), stage2), sweep), more);
    };
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {with(with(dual({"--type", "1", "--fixed", "out=9:5", "--orders", "2:3"}), stage2), sweep),
         "--fixed: must be P1:P2 with P1 < P2, not 9:5"},
        {with(with(dual({"--type", "1", "--fixed", "in=1:5", "--orders", "2:3"}), stage2), sweep),
         "--fixed: in is the swept input: give out=P1:P2 or lo=P1:P2"},
        {with(with(dual({"--type", "1", "--fixed", "out=5", "--orders", "2:3"}), stage2), sweep),
         "--fixed: must be a range P1:P2, not '5'"},
        {with(with(dual(stage1), {"--type2", "1", "--fixed2", "in=1:2", "--orders2", "2:3"}), sweep),
         "--fixed2: stage 2's input is stage 1's output: give out=Q1:Q2 or lo=Q1:Q2"},
        {with(with(dual(stage1), {"--type2", "1", "--fixed2", "out=2:2", "--orders2", "2:3"}), sweep),
         "--fixed2: must be Q1:Q2 with Q1 < Q2, not 2:2"},
        {with(with(dual(stage1), {"--type2", "6", "--fixed2", "out=1:2", "--orders2", "2:3"}), sweep),
         "--type2: must be a whole number from 1 to 5, not 6"},
        {with(with(dual(stage1), {"--type2", "1", "--fixed2", "out=1:2", "--orders2", "3:2"}), sweep),
         "--orders2: must be MIN:MAX with 1 <= MIN < MAX <= 20, not 3:2"},
        {chain({"--box2", "0:0"}), "--box2: must be N:M, whole numbers 0 or more and not both 0, not 0:0"},
        {with(with(dual(stage1), stage2), {"--guard", "1"}), "--sweep: is required"},
        {chain({"--if1-window", "-1"}), "--if1-window: must be 0 or more, not -1"},
        {chain({"--if1-passband", "5:4"}), "--if1-passband: must be L1:H1 with L1 < H1, not 5:4"},
        {chain({"--if1-window", "1", "--if1-passband", "4:5"}),
         "--if1-passband: the IF1 filter is given twice: not with --if1-window"},
        {chain({"--floor", "-60"}), "--floor: only with --levels"},
        {chain({"--if1-mask", "f.csv"}), "--if1-mask: only with --limit"},
        {chain({"--if1-window", "1", "--if1-mask", "f.csv", "--limit", "-60"}),
         "--if1-mask: the IF1 filter is given twice: not with --if1-window"},
        {chain({"--if1-passband", "4:5", "--if1-mask", "f.csv", "--limit", "-60"}),
         "--if1-mask: the IF1 filter is given twice: not with --if1-passband"},
        {chain({"--mask", "f.csv"}), "--mask: only with --limit"},
        {chain({"--passband", "143:149", "--mask", "f.csv", "--limit", "-60"}),
         "--mask: not with --passband: give one filter or the other"},
        {chain({"--format", "svg"}), "--format: must be text, csv or json, not 'svg'"},
        {chain({"--output", "map.jpg"}), "--output: must name a .png or .svg file, not 'map.jpg'"},
    };
    for (const auto& [arguments, error] : cases) expectUsageError(arguments, error);
    const HeadlessRun help = runProgram({"dual", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: mixchart dual --type 1..5 --fixed out=P1:P2|lo=P1:P2", 0), 0u);
}

}  // namespace
}  // namespace mixchart::testing
