// The options of the commands, each declared once (its name, its value, its help, whether it
// must be given and whether it may be given again), from which its option on the command's
// subcommand, its synopsis and its help are made; and the checks of what they are given.
// Internal to the command line.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/LevelFile.h"
#include "model/Bands.h"
#include "model/Masks.h"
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

// One option of a command.
struct OptionSpec {
    std::string_view name;   // "--guard"
    std::string_view value;  // what it takes, "G"
    std::string_view help;   // what it is; lines parted by '\n'
    bool required = false;
    bool repeated = false;  // given again, it adds (--sweep)
    bool either = false;    // one of a run of such options must be given, or both (--output, --format)
};

// The option's name, as a usage error names it.
inline std::string nameOf(const OptionSpec& option) { return std::string(option.name); }

// The option on the command's subcommand, filling `given` with its text (or texts).
void declare(CLI::App& app, const OptionSpec& option, std::string& given);
void declare(CLI::App& app, const OptionSpec& option, std::optional<std::string>& given);
void declare(CLI::App& app, const OptionSpec& option, std::vector<std::string>& given);

// The options' lines of a help: "  --name VALUE" and the help from `column` (0-based), its further
// lines under it; the conversion types listed under --type.
std::string optionsHelp(std::span<const OptionSpec> options, std::size_t column = 27);

// A command's synopsis, "mixchart NAME" after `prefix` and then its options: a required one as
// "--name VALUE", the others in brackets, a repeated one again as "[--name VALUE ...]", a run of
// either options as "(--a A and/or --b B)", the usual mixer as MIXER and the level options as
// LEVELS; wrapped, its further lines indented under its first option.
std::string synopsisOf(std::string_view prefix, std::string_view name, std::span<const OptionSpec> options);

// The mixer's options as every command takes them (the plan's --fixed names a range) and the
// level options.
inline constexpr OptionSpec typeOption{"--type", "1..5", "the conversion type, as the menu numbers them:", true};
inline constexpr OptionSpec fixedOption{"--fixed", "out=F|lo=F|in=F", "which frequency is fixed, and its value", true};
inline constexpr OptionSpec fixedRangeOption{
    "--fixed", "out=P1:P2|lo=P1:P2|in=P1:P2",
    "the port whose frequency the plan chooses (out, lo or in), from P1 to\nP2 (P1 < P2); PORT=P checks the one plan P",
    true};
inline constexpr OptionSpec ordersOption{
    "--orders", "MIN:MAX", "the spur orders |N|+|M|, 1 <= MIN < MAX <= 20 (2 <= MIN for\nthe difference set)", true};
inline constexpr OptionSpec boxOption{"--box", "N:M", "also |N| <= N and |M| <= M, as a mixer's level table"};
inline constexpr OptionSpec productsOption{
    "--products", "all|difference",
    "all products (the default) or difference: N and M of opposite signs,\nas the menus"};
inline constexpr OptionSpec levelsOption{"--levels", "FILE",
                                         "the mixer's spur levels in dBc by |N| and |M| (see mixchart(1))"};
inline constexpr OptionSpec levelsAtOption{"--levels-at", "DBM",
                                           "the drive the level table was measured at (with --input-level)"};
inline constexpr OptionSpec inputLevelOption{
    "--input-level", "DBM",
    "the drive in use: a level moves by (|N| - 1) dB per dB of the\ndifference (with --levels-at)"};
inline constexpr OptionSpec floorOption{"--floor", "DBC", "leave out every product whose level is below DBC"};

// The options of margins in dB (bands and plan).
inline constexpr OptionSpec limitOption{
    "--limit", "DBC",
    "margins in dB: a product counts where its level after the filter\nis DBC (dBc) or more; its margin is DBC - "
    "level + rejection"};
inline constexpr OptionSpec unlistedOption{"--unlisted", "DBC",
                                           "the level of a product the level table does not give (default 0)"};
inline constexpr OptionSpec maskOption{
    "--mask", "FILE",
    "the filter on the spur's side as a mask: CSV freq,attenuation_db,\nor Touchstone .s2p (S21); once for every "
    "sweep, or once per sweep",
    false, true};
inline constexpr OptionSpec unitOption{
    "--unit", "Hz|kHz|MHz|GHz", "the unit of every frequency (default MHz); a Touchstone mask's\nare converted to it"};

// The options several commands take alike.
inline constexpr OptionSpec sweepOption{"--sweep", "A:B", "the swept axis, A < B", true};
inline constexpr OptionSpec guardOption{"--guard", "G",
                                        "the half width of the window around the wanted frequency, G >= 0", true};
inline constexpr OptionSpec passbandOption{"--passband", "L:H",
                                           "a fixed filter on the spur's side that passes L to H, L < H"};
inline constexpr OptionSpec fontOption{"--font", "FILE", "8x14 PSF font for the PNG's text"};

// The options of the menus (without a command), in the order the help lists them; the level
// options are theirs too.
inline constexpr OptionSpec printerOption{"--printer", "PATH", "printer device or file for reports (default /dev/lp0)"};
inline constexpr OptionSpec saveChartOption{
    "--save-chart", "FILE", "also write each finished chart as a PNG, or SVG for a .svg FILE\n(FILE, FILE-2, ...)"};
inline constexpr OptionSpec exportOption{
    "--export", "FILE",
    "also write each finished table and chart as CSV, or JSON for a\n.json FILE (FILE, FILE-2, ...)"};
inline constexpr OptionSpec menuFontOption{"--font", "FILE",
                                           "8x14 PSF font for the chart's text (default: a console-setup font)"};
inline constexpr OptionSpec keysOption{
    "--keys", "FILE", "headless mode: keys from FILE ('-' for standard input),\nscreen snapshots on standard output"};
inline constexpr OptionSpec windowOption{
    "--window", "",
    "the display in a desktop window; PrintScreen or F12 saves it as\nmixchart-N.png, the pointer over a chart names "
    "the nearest line"};
inline constexpr OptionSpec menuProductsOption{
    "--products", "SET",
    "difference: N and M of opposite signs (the menus' default);\nall: every product (N, M), sums, harmonics and "
    "feedthrough included"};
inline constexpr OptionSpec menuBoxOption{"--box", "N:M", "only products with |N| <= N and |M| <= M"};
inline constexpr OptionSpec menuOptions[] = {printerOption, saveChartOption, exportOption,       menuFontOption,
                                             keysOption,    windowOption,    menuProductsOption, menuBoxOption};

// The options of a command's mixer and its levels, in the order the help gives them: the mixer's
// before the command's own, the levels' after.
std::vector<OptionSpec> mixerOptions(const OptionSpec& fixed = fixedOption);
std::vector<OptionSpec> withMixer(std::initializer_list<OptionSpec> own, const OptionSpec& fixed = fixedOption);
// The same with the options of margins in dB after the levels'.
std::vector<OptionSpec> withMixerInDecibels(std::initializer_list<OptionSpec> own,
                                            const OptionSpec& fixed = fixedOption);

// A number of an option (see parseOptionNumber); else a usage error naming the option.
float numberOf(const std::string& option, const std::string& text);

// "A:B" as two numbers.
std::pair<float, float> rangeOf(const std::string& option, const std::string& text);

// --sweep A:B with A < B.
std::pair<float, float> sweepOf(const std::string& text);

enum class Format { text, csv, json };

Format formatOf(const std::string& option, const std::string& text, bool textAllowed);

// An option's value that was given empty.
void requireValue(const std::string& option, const std::optional<std::string>& value);

// --products difference|all: whether all products are asked for.
bool allProductsOf(const std::string& products);

// --box N:M: whole numbers, 0 or more, not both 0.
ProductBox boxOf(const std::string& text, const std::string& option = nameOf(boxOption));

// --orders MIN:MAX: 2 <= MIN < MAX <= 20, or 1 <= MIN with all products.
std::pair<float, float> ordersOf(const std::string& text, bool allProducts,
                                 const std::string& option = nameOf(ordersOption));

// A decimal of an option exactly; A:B as two.
Rational exactOf(const std::string& option, const std::string& text);
std::pair<Rational, Rational> exactRangeOf(const std::string& option, const std::string& text);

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

// The exact inputs of the plan: --fixed's range P1:P2 (P1 < P2) of the mixer's fixed frequency, or
// its one value P (P1 = P2 = P: one plan checked),
// the mixer's orders, each --sweep A:B (A < B; one at least, at most maxPlanSweeps), --guard G
// and --passband L:H as the bands take them, once for every sweep or once per sweep, each its
// decimal text exactly.
PlanInputs planInputsOf(const MixerOptions& mixer, const std::string& fixedRange,
                        const std::vector<std::string>& sweeps, const std::string& guard,
                        const std::vector<std::string>& passbands);

// The level options of one command (or of the menus), as given.
struct LevelArguments {
    std::optional<std::string> path, levelsAt, inputLevel, floor;

    void addTo(CLI::App& app);
    bool given() const { return path || levelsAt || inputLevel || floor; }
    // Checked: --levels-at, --input-level and --floor only with --levels, and --levels-at and
    // --input-level only together.
    std::optional<LevelOptions> options() const;
};

// The options of margins in dB as checked: the limit and the unlisted level exactly, the mask
// files as given and the unit.
struct DecibelOptions {
    Rational limit;
    Rational unlisted = 0;
    std::vector<std::string> masks = {};
    FrequencyUnit unit = FrequencyUnit::mhz;
};

// The options of margins in dB, as given.
struct DecibelArguments {
    std::optional<std::string> limit, unlisted, unit;
    std::vector<std::string> masks;

    void addTo(CLI::App& app);
    // Checked: --unlisted and --mask only with --limit, --mask not with --passband, and given once
    // or once per sweep; --unit one of its units. None without --limit.
    std::optional<DecibelOptions> options(std::size_t passbands, std::size_t sweeps) const;
};

// The options that describe one mixer, by the names they have: a chain's second stage has its
// own (--type2 and the like).
struct StageOptionSpecs {
    OptionSpec type = typeOption, fixed = fixedOption, orders = ordersOption, box = boxOption;
};

// The options of a command's mixer, as given: MIXER with its LEVELS. The commands take every
// product unless asked for the designed set.
struct MixerArguments {
    std::string type, fixed, orders, products = "all";
    std::optional<std::string> box;
    LevelArguments levels;
    StageOptionSpecs names;  // what its errors call the options

    void addTo(CLI::App& app, const OptionSpec& fixedSpec = fixedOption);
    // Only the mixer's own options, by the given names: no products and no levels.
    void addStageTo(CLI::App& app, const StageOptionSpecs& specs);
    MixerOptions options() const;
};

// What a command draws and what it writes of its answer: --output FILE.png|FILE.svg, the
// picture, and --format, the answer on standard output; one of them at least, or both. The
// same for the chart and the plan.
struct Picture {
    std::optional<std::string> output;  // FILE.png or FILE.svg
    std::optional<Format> format;
    std::optional<std::string> fontPath;  // for the PNG's text
};

// The options as given, declared with the command's own --output and --format.
struct PictureArguments {
    std::optional<std::string> output, format, font;
    std::string_view outputName, formatName;

    void addTo(CLI::App& app, const OptionSpec& outputSpec, const OptionSpec& formatSpec);
    // Checked; `textAllowed` says whether --format takes text, and `defaultFormat` is the format
    // when neither is given (none: one of them is required).
    Picture checked(bool textAllowed, std::optional<Format> defaultFormat) const;
};

}  // namespace mixchart
