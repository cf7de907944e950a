// The table of commands, and what each command's entry builds on: the options that several
// commands share, as given and as checked. Internal to the command line.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/LevelFile.h"
#include "model/Bands.h"
#include "model/Plan.h"
#include "model/Products.h"

namespace mixchart {

// A usage error: the option it is about and what is wrong with it.
struct UsageError {
    std::string option;
    std::string problem;
};

// What a usage error says, "OPTION: what is wrong". The option as given and the values its
// problem quotes come from outside; the words around them are plain text, so it is escaped whole.
std::string usageErrorText(const UsageError& error);

// A checked command, ready to run: writes its result to `out`, problems to `err`, and returns
// the exit status.
using CommandRunner = std::function<int(std::FILE* out, std::FILE* err)>;

// A command's options as given on its subcommand. Checking them throws UsageError for the first
// that is wrong, in the order the command declares them, or gives the runner.
class GivenOptions {
public:
    virtual ~GivenOptions() = default;
    virtual CommandRunner checked() const = 0;
};

// One command: its name, its help text, and how its options are declared on its subcommand.
struct CommandEntry {
    std::string_view name;
    std::string helpText;
    std::unique_ptr<GivenOptions> (*declare)(CLI::App& command);
};

// The declaration of a command whose options are the class Options, which declares them in its
// constructor.
template <typename Options>
std::unique_ptr<GivenOptions> declareOptions(CLI::App& command) {
    return std::make_unique<Options>(command);
}

// The mixer's --fixed, as the commands that hold one frequency fixed take it.
extern const std::string_view fixedFrequencyHelp;

// A command's help: its usage and what it is, the options of the mixer (its --fixed as given),
// its own options, then the level options.
std::string commandHelp(std::string_view usage, std::string_view options,
                        std::string_view fixedHelp = fixedFrequencyHelp);

// Every command, in the order the help lists them.
std::span<const CommandEntry> commandTable();

// The entries, each with its command.
CommandEntry tableCommandEntry();
CommandEntry chartCommandEntry();
CommandEntry bandsCommandEntry();
CommandEntry planCommandEntry();

// A number of an option (see parseOptionNumber); else a usage error naming the option.
float numberOf(const std::string& option, const std::string& text);

// "A:B" as two numbers.
std::pair<float, float> rangeOf(const std::string& option, const std::string& text);

// "A:B" with A < B.
std::pair<float, float> sweepOf(const std::string& text);

enum class Format { text, csv, json };

Format formatOf(const std::string& option, const std::string& text, bool textAllowed);

// An option's value that was given empty.
void requireValue(const std::string& option, const std::optional<std::string>& value);

// --products difference|all: whether all products are asked for.
bool allProductsOf(const std::string& products);

// --box N:M: whole numbers, 0 or more, not both 0.
ProductBox boxOf(const std::string& text);

// --orders MIN:MAX: 2 <= MIN < MAX <= 20, or 1 <= MIN with all products.
std::pair<float, float> ordersOf(const std::string& text, bool allProducts);

// The mixer of a command: --type, --fixed out=F|lo=F|in=F, --orders MIN:MAX, --box, --products.
struct MixerOptions {
    float type = 0;
    float fixedChoice = 0;  // the fixed-frequency answer the port stands for
    float fixedFreq = 0;
    float minOrder = 0;
    float maxOrder = 0;
    bool allProducts = true;
    std::optional<ProductBox> box;
    // The texts of the fixed frequency and the orders, for the answers that take them exactly.
    std::string fixedText, minOrderText, maxOrderText;
};

// The exact inputs of the spur-free bands: the mixer's fixed frequency and orders, --sweep A:B
// (A < B), --guard G (G >= 0) and --passband L:H (L < H), each its decimal text exactly.
BandInputs bandInputsOf(const MixerOptions& mixer, const std::string& sweep, const std::string& guard,
                        const std::optional<std::string>& passband);

// The most sweeps one plan takes: its time and memory grow with each (about 2.5 MB a sweep at
// the heaviest), and a receiver's bands are far fewer.
inline constexpr std::size_t maxPlanSweeps = 100;

// The exact inputs of the plan: --fixed's range P1:P2 (P1 < P2) of the mixer's fixed frequency,
// the mixer's orders, each --sweep A:B (A < B; one at least, at most maxPlanSweeps), --guard G
// and --passband L:H as the bands take them, each its decimal text exactly.
PlanInputs planInputsOf(const MixerOptions& mixer, const std::string& fixedRange,
                        const std::vector<std::string>& sweeps, const std::string& guard,
                        const std::optional<std::string>& passband);

// The level options of one command (or of the menus), as given.
struct LevelArguments {
    std::optional<std::string> path, levelsAt, inputLevel, floor;

    void addTo(CLI::App& app);
    bool given() const { return path || levelsAt || inputLevel || floor; }
    // Checked: --levels-at, --input-level and --floor only with --levels, and --levels-at and
    // --input-level only together.
    std::optional<LevelOptions> options() const;
};

// The options of a command's mixer, as given: MIXER with its LEVELS. The commands take every
// product unless asked for the designed set.
struct MixerArguments {
    std::string type, fixed, orders, products = "all";
    std::optional<std::string> box;
    LevelArguments levels;

    void addTo(CLI::App& app);
    MixerOptions options() const;
};

}  // namespace mixchart
