// The options that several commands share, their help and synopsis, and their checks.
#include "cli/SharedOptions.h"

#include <cmath>

#include "cli/CommandLine.h"
#include "model/ConversionTypes.h"
#include "output/FileWriter.h"

namespace mixchart {

namespace {

// Shared by the three overloads of declare: CLI11 picks the conversion from the type of the
// variable. It keeps a reference to that variable and writes to it during parsing, so the variable
// must outlive the parse.
template <typename Given>
CLI::Option* declared(CLI::App& app, const OptionSpec& option, Given& given) {
    CLI::Option* declared = app.add_option(nameOf(option), given);
    if (option.required) declared->required();
    return declared;
}

}  // namespace

void declare(CLI::App& app, const OptionSpec& option, std::string& given) { declared(app, option, given); }

void declare(CLI::App& app, const OptionSpec& option, std::optional<std::string>& given) {
    declared(app, option, given);
}

void declare(CLI::App& app, const OptionSpec& option, std::vector<std::string>& given) {
    declared(app, option, given)->allow_extra_args(false);  // each takes one value; given again, it adds one
}

namespace {

// The five conversion types as the menu lists them, under --type.
std::string conversionTypeLines() {
    std::string lines;
    for (const ConversionType& type : conversionTypes) {
        const std::string_view line = type.menuLine;
        lines += "      ";
        // Replaces the menu's own indent with the help's. A menu line must hold something other
        // than spaces, or substr would throw.
        lines += line.substr(line.find_first_not_of(' '));
        lines += '\n';
    }
    return lines;
}

// An option as a synopsis and a help name it: "--name VALUE".
std::string calledOf(const OptionSpec& option) {
    std::string called(option.name);
    if (!option.value.empty()) {
        called += ' ';
        called += option.value;
    }
    return called;
}

// Matches by name, so that synopsisOf can fold these four options into the one word [LEVELS].
bool isLevelOption(const OptionSpec& option) {
    return option.name == levelsOption.name || option.name == levelsAtOption.name ||
           option.name == inputLevelOption.name || option.name == floorOption.name;
}

// The same for the options that synopsisOf folds into [DB].
bool isDecibelOption(const OptionSpec& option) {
    return option.name == limitOption.name || option.name == unlistedOption.name || option.name == maskOption.name ||
           option.name == unitOption.name;
}

}  // namespace

// Puts each option's call on the left and its help text from helpColumn on. With a column of 20, "
// --sweep A:B" has 13 characters and is padded to 20, while "  --output FILE.png|FILE.svg" has 28
// and gets a line of its own, its help starting on the next.
std::string optionsHelp(std::span<const OptionSpec> options, std::size_t helpColumn) {
    std::string help;
    for (const OptionSpec& option : options) {
        std::string line = "  " + calledOf(option);
        if (line.size() + 2 > helpColumn) {
            help += line + '\n';
            line.clear();
        }
        line.resize(helpColumn, ' ');
        std::string_view text = option.help;
        // Goes through the help text one line at a time. The first pass starts with the option's
        // call or, if that had its own line, with blanks; later passes start with blanks, so
        // continued text stays in the column.
        for (;;) {
            // On the last line find gives npos, which the minimum turns into the end of the text.
            const std::size_t end = std::min(text.find('\n'), text.size());
            help += line;
            help += text.substr(0, end);
            help += '\n';
            if (end == text.size()) break;
            text.remove_prefix(end + 1);
            line.assign(helpColumn, ' ');
        }
        if (option.name == typeOption.name) help += conversionTypeLines();
    }
    return help;
}

// Builds the synopsis as a list of words and then wraps it. Options shared by many commands are
// folded into MIXER, [LEVELS] and [DB]; the rest are spelled out in the order given.
std::string synopsisOf(std::string_view prefix, std::string_view name, std::span<const OptionSpec> options) {
    // The width of the command's opening words, so that further lines start below the first
    // option. For an empty prefix and the name "plan" it is 0 + 9 + 4 + 1 = 14, the length of
    // "mixchart plan ".
    const std::size_t indent = prefix.size() + std::string_view("mixchart ").size() + name.size() + 1;
    std::vector<std::string> words = {std::string(prefix) + "mixchart", std::string(name)};
    const std::vector<OptionSpec> usual = mixerOptions();
    std::size_t first = 0;
    // MIXER stands for the usual options only if they lead the list with the same names and
    // values, so a mixer whose fixed option reads differently is written out in full. The size is
    // tested first because std::equal would otherwise read past a shorter list.
    if (options.size() >= usual.size() &&
        std::equal(usual.begin(), usual.end(), options.begin(),
                   [](const OptionSpec& a, const OptionSpec& b) { return a.name == b.name && a.value == b.value; })) {
        words.emplace_back("MIXER");
        first = usual.size();
    }
    // Only noted in the loop, so each group appears once and at the end, wherever its options
    // stand in the list.
    bool levels = false, decibels = false;
    for (std::size_t i = first; i < options.size(); ++i) {
        const OptionSpec& option = options[i];
        if (isLevelOption(option)) {
            levels = true;
            continue;
        }
        if (isDecibelOption(option)) {
            decibels = true;
            continue;
        }
        if (option.either) {
            // Neighbouring options marked either are joined into one group in parentheses. The
            // inner loop advances i past them, so they must stand next to each other in the list
            // to share a group.
            std::string group = "(" + calledOf(option);
            while (i + 1 < options.size() && options[i + 1].either) group += " and/or " + calledOf(options[++i]);
            words.push_back(group + ")");
            continue;
        }
        words.push_back(option.required ? calledOf(option) : "[" + calledOf(option) + "]");
        // A required option that repeats reads "--sweep A:B [--sweep A:B ...]"; one that is not
        // required has brackets around the first call too.
        if (option.repeated) words.push_back("[" + calledOf(option) + " ...]");
    }
    if (levels) words.emplace_back("[LEVELS]");
    if (decibels) words.emplace_back("[DB]");
    // Wrapped before a word that would pass column 96, each further line indented.
    constexpr std::size_t width = 96;
    std::string synopsis, line;
    for (const std::string& word : words) {
        // The 1 is the space before the word. Words are not split, so a group or an option with
        // its value stays on one line, even if it is wider than the limit by itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            synopsis += line + '\n';
            line.assign(indent, ' ');
            line += word;
            continue;
        }
        if (!line.empty() && line.back() != ' ') line += ' ';
        line += word;
    }
    return synopsis + line + '\n';
}

// synopsisOf compares a command's leading options with this list, so their order here matters to
// it.
std::vector<OptionSpec> mixerOptions(const OptionSpec& fixed) {
    return {typeOption, fixed, ordersOption, boxOption, productsOption};
}

// The order is that of the help: the mixer, the command's own options, then the levels.
std::vector<OptionSpec> withMixer(std::initializer_list<OptionSpec> own, const OptionSpec& fixed) {
    std::vector<OptionSpec> options = mixerOptions(fixed);
    options.insert(options.end(), own.begin(), own.end());
    options.insert(options.end(), {levelsOption, levelsAtOption, inputLevelOption, floorOption});
    return options;
}

std::vector<OptionSpec> withMixerInDecibels(std::initializer_list<OptionSpec> own, const OptionSpec& fixed) {
    std::vector<OptionSpec> options = withMixer(own, fixed);
    options.insert(options.end(), {limitOption, unlistedOption, maskOption, unitOption});
    return options;
}

// Throws instead of returning a failure, so callers can use the number at once. The option's name
// is passed in because the same check serves many options.
float numberOf(const std::string& option, const std::string& text) {
    const std::optional<float> value = parseOptionNumber(text);
    if (!value) throw UsageError{option, "'" + text + "' is not a decimal number within single precision"};
    return *value;
}

namespace {

// "A:B" as its two texts.
std::pair<std::string, std::string> partsOf(const std::string& option, const std::string& text) {
    // Exactly one colon is accepted, so "1:2:3" is refused. An empty side passes here, as in ":5",
    // and is left to the number check of the caller.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        throw UsageError{option, "'" + text + "' is not two numbers A:B"};
    }
    return {text.substr(0, colon), text.substr(colon + 1)};
}

// --sweep A:B with A < B, exactly.
std::pair<Rational, Rational> exactSweepOf(const std::string& text) {
    const std::string option = nameOf(sweepOption);
    std::pair<Rational, Rational> sweep = exactRangeOf(option, text);
    // Compared as rationals, so two ends too close to differ as floats still count as A < B.
    if (!(sweep.first < sweep.second)) throw UsageError{option, "must be A:B with A < B, not " + text};
    return sweep;
}

// --guard G with G >= 0, exactly.
Rational exactGuardOf(const std::string& text) {
    const std::string option(guardOption.name);
    Rational guard = exactOf(option, text);
    if (guard < 0) throw UsageError{option, "must be 0 or more, not " + text};
    return guard;
}

// --passband L:H with L < H, exactly, if given.
std::optional<Passband> exactPassbandOf(const std::optional<std::string>& text) {
    // An option that was not given stays empty; one that was given yields a filter or throws,
    // which planInputsOf relies on when it dereferences the result.
    if (!text) return std::nullopt;
    const std::string option(passbandOption.name);
    const auto [low, high] = exactRangeOf(option, *text);
    if (!(low < high)) throw UsageError{option, "must be L:H with L < H, not " + *text};
    return Passband{low, high};
}

}  // namespace

// Its decimal text as a rational, within single precision and the limits of an exact number.
Rational exactOf(const std::string& option, const std::string& text) {
    // Called only for its check: the float is dropped, and a text that is no number gets the same
    // message as in the inexact commands.
    numberOf(option, text);
    const std::optional<Rational> value = rationalOfDecimal(text);
    if (!value) throw UsageError{option, "'" + text + "' has too many digits for an exact answer"};
    return *value;
}

std::pair<Rational, Rational> exactRangeOf(const std::string& option, const std::string& text) {
    const auto [low, high] = partsOf(option, text);
    return {exactOf(option, low), exactOf(option, high)};  // braces: the low end is checked first
}

// Only splits and converts; it does not compare the ends, because its callers have different rules
// for them. The low end is checked first here too.
std::pair<float, float> rangeOf(const std::string& option, const std::string& text) {
    const auto [low, high] = partsOf(option, text);
    return {numberOf(option, low), numberOf(option, high)};
}

// Reads the numbers again from the texts kept in the mixer options, since the floats beside them
// may already be rounded. The checks throw, so the first bad value in this order is the one
// reported.
BandInputs bandInputsOf(const MixerOptions& mixer, const std::string& sweep, const std::string& guard,
                        const std::optional<std::string>& passband) {
    BandInputs inputs;
    inputs.fixed = exactOf(nameOf(fixedOption), mixer.fixedText);
    inputs.minOrder = exactOf(nameOf(ordersOption), mixer.minOrderText);
    inputs.maxOrder = exactOf(nameOf(ordersOption), mixer.maxOrderText);
    std::tie(inputs.sweepMin, inputs.sweepMax) = exactSweepOf(sweep);
    inputs.guard = exactGuardOf(guard);
    inputs.passband = exactPassbandOf(passband);
    return inputs;
}

// Gathers the exact inputs of a plan. The fixed port's frequency comes as its own text, because
// the mixer options hold only the low end of the range.
PlanInputs planInputsOf(const MixerOptions& mixer, const std::string& fixedRange,
                        const std::vector<std::string>& sweeps, const std::string& guard,
                        const std::vector<std::string>& passbands) {
    PlanInputs inputs;
    const std::string fixedName(fixedRangeOption.name);
    if (fixedRange.find(':') == std::string::npos) {
        inputs.fixedMin = inputs.fixedMax = exactOf(fixedName, fixedRange);  // one plan, checked
    } else {
        std::tie(inputs.fixedMin, inputs.fixedMax) = exactRangeOf(fixedName, fixedRange);
        // Equal ends are refused here, which keeps them free to mean a single frequency, as set
        // above.
        if (!(inputs.fixedMin < inputs.fixedMax)) {
            throw UsageError{fixedName, "must be P1:P2 with P1 < P2, not " + fixedRange};
        }
    }
    inputs.minOrder = exactOf(nameOf(ordersOption), mixer.minOrderText);
    inputs.maxOrder = exactOf(nameOf(ordersOption), mixer.maxOrderText);
    const std::string sweepName(sweepOption.name);
    if (sweeps.empty()) throw UsageError{sweepName, "is required"};
    if (sweeps.size() > maxPlanSweeps) {
        throw UsageError{sweepName,
                         "at most " + std::to_string(maxPlanSweeps) + " sweeps, not " + std::to_string(sweeps.size())};
    }
    for (const std::string& sweep : sweeps) inputs.sweeps.push_back(exactSweepOf(sweep));
    inputs.guard = exactGuardOf(guard);
    // One passband goes into the single field and serves all the sweeps. Several go into the list,
    // where the position ties each to its sweep: with three sweeps, three passbands are accepted
    // and two are refused.
    if (passbands.size() == 1) {
        inputs.passband = exactPassbandOf(passbands.front());
    } else if (!passbands.empty()) {
        if (passbands.size() != sweeps.size()) {
            throw UsageError{nameOf(passbandOption), "given " + std::to_string(passbands.size()) + " times for " +
                                                         std::to_string(sweeps.size()) +
                                                         " sweeps: give it once, or once per --sweep"};
        }
        for (const std::string& passband : passbands) inputs.passbands.push_back(*exactPassbandOf(passband));
    }
    return inputs;
}

// The single-precision counterpart of exactSweepOf, with the same message. Ends that round to the
// same float are refused here.
std::pair<float, float> sweepOf(const std::string& text) {
    const std::string option = nameOf(sweepOption);
    const std::pair<float, float> sweep = rangeOf(option, text);
    if (!(sweep.first < sweep.second)) throw UsageError{option, "must be A:B with A < B, not " + text};
    return sweep;
}

// textAllowed changes both what is accepted and what the message offers, so a command without a
// text form does not suggest one.
Format formatOf(const std::string& option, const std::string& text, bool textAllowed) {
    if (text == "csv") return Format::csv;
    if (text == "json") return Format::json;
    if (text == "text" && textAllowed) return Format::text;
    throw UsageError{
        option, std::string("must be ") + (textAllowed ? "text, csv or json" : "csv or json") + ", not '" + text + "'"};
}

// An option that was not given passes; only one given with an empty value is refused.
void requireValue(const std::string& option, const std::optional<std::string>& value) {
    if (value && value->empty()) throw UsageError{option, "a value is missing"};
}

bool allProductsOf(const std::string& products) {
    if (products == "difference") return false;
    if (products == "all") return true;
    throw UsageError{nameOf(productsOption), "must be difference or all, not '" + products + "'"};
}

ProductBox boxOf(const std::string& text, const std::string& option) {
    const auto [n, m] = rangeOf(option, text);
    // The range is tested along with wholeness, which makes the casts to int below well defined; a
    // NaN would fail the comparisons. So "3:0" gives {3, 0}, while "1.5:2", "-1:2" and "0:0" are
    // refused.
    const auto whole = [](float v) { return v >= 0 && v == std::floor(v) && v <= 32767; };
    if (!whole(n) || !whole(m) || (n == 0 && m == 0)) {
        throw UsageError{option, "must be N:M, whole numbers 0 or more and not both 0, not " + text};
    }
    return {static_cast<int>(n), static_cast<int>(m)};
}

std::pair<float, float> ordersOf(const std::string& text, bool allProducts, const std::string& option) {
    const auto [minOrder, maxOrder] = rangeOf(option, text);
    // The lowest order depends on the product set: "1:5" is accepted with all products and refused
    // with difference products only. The ends need not be whole, but they must differ, so "5:5" is
    // refused.
    const float lowest = allProducts ? 1 : 2;
    // Written as the negation of what is wanted, so that a value failing any comparison is
    // refused.
    if (!(lowest <= minOrder && minOrder < maxOrder && maxOrder <= 20)) {
        throw UsageError{option, std::string("must be MIN:MAX with ") + (allProducts ? "1" : "2") +
                                     " <= MIN < MAX <= 20, not " + text};
    }
    return {minOrder, maxOrder};
}

void LevelArguments::addTo(CLI::App& app) {
    declare(app, levelsOption, path);
    declare(app, levelsAtOption, levelsAt);
    declare(app, inputLevelOption, inputLevel);
    declare(app, floorOption, floor);
}

// Without --levels the result is empty, and the other level options are refused rather than
// ignored. With it, --levels-at and --input-level must come together, while --floor may stand
// alone. The file itself is not opened here; loadLevels does that.
std::optional<LevelOptions> LevelArguments::options() const {
    if (!path) {
        if (floor) throw UsageError{nameOf(floorOption), "only with --levels"};
        if (levelsAt) throw UsageError{nameOf(levelsAtOption), "only with --levels"};
        if (inputLevel) throw UsageError{nameOf(inputLevelOption), "only with --levels"};
        return std::nullopt;
    }
    if (path->empty()) throw UsageError{nameOf(levelsOption), "a value is missing"};
    if (levelsAt && !inputLevel) throw UsageError{nameOf(levelsAtOption), "only with --input-level"};
    if (inputLevel && !levelsAt) throw UsageError{nameOf(inputLevelOption), "only with --levels-at"};
    LevelOptions options{.path = *path};
    if (levelsAt) options.levelsAt = numberOf(nameOf(levelsAtOption), *levelsAt);
    if (inputLevel) options.inputLevel = numberOf(nameOf(inputLevelOption), *inputLevel);
    if (floor) options.floor = numberOf(nameOf(floorOption), *floor);
    return options;
}

void DecibelArguments::addTo(CLI::App& app) {
    declare(app, limitOption, limit);
    declare(app, unlistedOption, unlisted);
    declare(app, maskOption, masks);
    declare(app, unitOption, unit);
}

// Gives the decibel settings, or nothing when --limit is absent, since the limit is what switches
// margins to dB. Only the names of the masks are checked here; loadDecibels reads the files.
std::optional<DecibelOptions> DecibelArguments::options(std::size_t passbands, std::size_t sweeps) const {
    DecibelOptions options;
    // Checked before the limit, so a misspelt unit is refused even without --limit.
    if (unit) {
        const std::optional<FrequencyUnit> given = frequencyUnitOf(*unit);
        if (!given) throw UsageError{nameOf(unitOption), "must be Hz, kHz, MHz or GHz, not '" + *unit + "'"};
        options.unit = *given;
    }
    if (!limit) {
        if (unlisted) throw UsageError{nameOf(unlistedOption), "only with --limit"};
        if (!masks.empty()) throw UsageError{nameOf(maskOption), "only with --limit"};
        return std::nullopt;
    }
    options.limit = exactOf(nameOf(limitOption), *limit);
    if (unlisted) options.unlisted = exactOf(nameOf(unlistedOption), *unlisted);
    if (!masks.empty()) {
        if (passbands > 0) throw UsageError{nameOf(maskOption), "not with --passband: give one filter or the other"};
        // One mask serves all sweeps; otherwise there must be one for each. With three sweeps, one
        // or three masks pass and two are refused.
        if (masks.size() != 1 && masks.size() != sweeps) {
            throw UsageError{nameOf(maskOption), "given " + std::to_string(masks.size()) + " times for " +
                                                     std::to_string(sweeps) + (sweeps == 1 ? " sweep" : " sweeps") +
                                                     ": give it once, or once per --sweep"};
        }
        for (const std::string& mask : masks) {
            if (mask.empty()) throw UsageError{nameOf(maskOption), "a value is missing"};
        }
        options.masks = masks;
    }
    return options;
}

// The caller chooses how the fixed option is described, but its text lands in the same member. A
// command that accepts a range there must cut it down to PORT=F before it calls options().
void MixerArguments::addTo(CLI::App& app, const OptionSpec& fixedSpec) {
    declare(app, typeOption, type);
    declare(app, fixedSpec, fixed);
    declare(app, ordersOption, orders);
    declare(app, productsOption, products);
    declare(app, boxOption, box);
    levels.addTo(app);
}

void MixerArguments::addStageTo(CLI::App& app, const StageOptionSpecs& specs) {
    // Kept so that the messages from options() name this stage's own options.
    names = specs;
    // The product set and the levels are not declared for a stage, so those members keep the
    // values they already have.
    declare(app, specs.type, type);
    declare(app, specs.fixed, fixed);
    declare(app, specs.orders, orders);
    declare(app, specs.box, box);
}

// Turns the texts into numbers, and keeps the texts of the frequency and the orders beside them
// for the exact calculations.
MixerOptions MixerArguments::options() const {
    MixerOptions mixer;
    // Comes first because ordersOf needs it to know the lowest order.
    mixer.allProducts = allProductsOf(products);
    const std::string typeName = nameOf(names.type), fixedName = nameOf(names.fixed);
    mixer.type = numberOf(typeName, type);
    if (conversionTypeOf(mixer.type) == nullptr) {
        throw UsageError{typeName, "must be a whole number from 1 to 5, not " + type};
    }
    const std::size_t equals = fixed.find('=');
    // The part before '=' names the port. For "lo=100" the '=' is at 2, so the port is "lo" and
    // the frequency text is "100". Without an '=' the choice is empty and the check below throws,
    // so the later substr has a valid position.
    const std::optional<float> fixedChoice =
        equals == std::string::npos ? std::nullopt : fixedChoiceOfPort(std::string_view(fixed).substr(0, equals));
    if (!fixedChoice) throw UsageError{fixedName, "must be out=F, lo=F or in=F, not '" + fixed + "'"};
    mixer.fixedChoice = *fixedChoice;
    mixer.fixedText = fixed.substr(equals + 1);
    mixer.fixedFreq = numberOf(fixedName, mixer.fixedText);
    std::tie(mixer.minOrder, mixer.maxOrder) = ordersOf(orders, mixer.allProducts, nameOf(names.orders));
    // The same text split once more, now unrounded, for exactOf in bandInputsOf and planInputsOf.
    // ordersOf has already accepted it, so the split cannot fail here.
    std::tie(mixer.minOrderText, mixer.maxOrderText) = partsOf(nameOf(names.orders), orders);
    if (box) mixer.box = boxOf(*box, nameOf(names.box));
    return mixer;
}

void PictureArguments::addTo(CLI::App& app, const OptionSpec& outputSpec, const OptionSpec& formatSpec) {
    // The names are kept because commands may pass different specs, and checked() has to name the
    // right options in its messages.
    outputName = outputSpec.name;
    formatName = formatSpec.name;
    declare(app, outputSpec, output);
    declare(app, formatSpec, format);
    declare(app, fontOption, font);
}

// The result has a file, a format, or both. A file alone leaves the format empty, which tells the
// command to print nothing; with neither, the default format is used, or the call throws if there
// is none.
Picture PictureArguments::checked(bool textAllowed, std::optional<Format> defaultFormat) const {
    Picture picture;
    const std::string outputOption(outputName), formatOption(formatName);
    if (output) {
        requireValue(outputOption, output);
        if (!hasExtension(*output, ".png") && !hasExtension(*output, ".svg")) {
            throw UsageError{outputOption, "must name a .png or .svg file, not '" + *output + "'"};
        }
        picture.output = output;
    }
    if (format) {
        picture.format = formatOf(formatOption, *format, textAllowed);
    } else if (!output) {
        if (!defaultFormat) throw UsageError{outputOption, "or " + formatOption + " is required"};
        picture.format = defaultFormat;
    }
    // Checked whatever the output is, so an empty font value is refused even when nothing is
    // drawn.
    requireValue(nameOf(fontOption), font);
    picture.fontPath = font;
    return picture;
}

}  // namespace mixchart
