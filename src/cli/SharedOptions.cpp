// The options that several commands share, and their checks.
#include <cmath>

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "model/ConversionTypes.h"

namespace mixchart {

float numberOf(const std::string& option, const std::string& text) {
    const std::optional<float> value = parseOptionNumber(text);
    if (!value) throw UsageError{option, "'" + text + "' is not a decimal number within single precision"};
    return *value;
}

namespace {

// "A:B" as its two texts.
std::pair<std::string, std::string> partsOf(const std::string& option, const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        throw UsageError{option, "'" + text + "' is not two numbers A:B"};
    }
    return {text.substr(0, colon), text.substr(colon + 1)};
}

// A number of an option exactly: its decimal text as a rational, within single precision and
// the limits of an exact number.
Rational exactOf(const std::string& option, const std::string& text) {
    numberOf(option, text);
    const std::optional<Rational> value = rationalOfDecimal(text);
    if (!value) throw UsageError{option, "'" + text + "' has too many digits for an exact answer"};
    return *value;
}

std::pair<Rational, Rational> exactRangeOf(const std::string& option, const std::string& text) {
    const auto [low, high] = partsOf(option, text);
    return {exactOf(option, low), exactOf(option, high)};  // braces: the low end is checked first
}

// --sweep A:B with A < B, exactly.
std::pair<Rational, Rational> exactSweepOf(const std::string& text) {
    std::pair<Rational, Rational> sweep = exactRangeOf("--sweep", text);
    if (!(sweep.first < sweep.second)) throw UsageError{"--sweep", "must be A:B with A < B, not " + text};
    return sweep;
}

// --guard G with G >= 0, exactly.
Rational exactGuardOf(const std::string& text) {
    Rational guard = exactOf("--guard", text);
    if (guard < 0) throw UsageError{"--guard", "must be 0 or more, not " + text};
    return guard;
}

// --passband L:H with L < H, exactly, if given.
std::optional<Passband> exactPassbandOf(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto [low, high] = exactRangeOf("--passband", *text);
    if (!(low < high)) throw UsageError{"--passband", "must be L:H with L < H, not " + *text};
    return Passband{low, high};
}

}  // namespace

std::pair<float, float> rangeOf(const std::string& option, const std::string& text) {
    const auto [low, high] = partsOf(option, text);
    return {numberOf(option, low), numberOf(option, high)};
}

BandInputs bandInputsOf(const MixerOptions& mixer, const std::string& sweep, const std::string& guard,
                        const std::optional<std::string>& passband) {
    BandInputs inputs;
    inputs.fixed = exactOf("--fixed", mixer.fixedText);
    inputs.minOrder = exactOf("--orders", mixer.minOrderText);
    inputs.maxOrder = exactOf("--orders", mixer.maxOrderText);
    std::tie(inputs.sweepMin, inputs.sweepMax) = exactSweepOf(sweep);
    inputs.guard = exactGuardOf(guard);
    inputs.passband = exactPassbandOf(passband);
    return inputs;
}

PlanInputs planInputsOf(const MixerOptions& mixer, const std::string& fixedRange,
                        const std::vector<std::string>& sweeps, const std::string& guard,
                        const std::optional<std::string>& passband) {
    PlanInputs inputs;
    std::tie(inputs.fixedMin, inputs.fixedMax) = exactRangeOf("--fixed", fixedRange);
    if (!(inputs.fixedMin < inputs.fixedMax)) {
        throw UsageError{"--fixed", "must be P1:P2 with P1 < P2, not " + fixedRange};
    }
    inputs.minOrder = exactOf("--orders", mixer.minOrderText);
    inputs.maxOrder = exactOf("--orders", mixer.maxOrderText);
    if (sweeps.empty()) throw UsageError{"--sweep", "is required"};
    if (sweeps.size() > maxPlanSweeps) {
        throw UsageError{"--sweep",
                         "at most " + std::to_string(maxPlanSweeps) + " sweeps, not " + std::to_string(sweeps.size())};
    }
    for (const std::string& sweep : sweeps) inputs.sweeps.push_back(exactSweepOf(sweep));
    inputs.guard = exactGuardOf(guard);
    inputs.passband = exactPassbandOf(passband);
    return inputs;
}

std::pair<float, float> sweepOf(const std::string& text) {
    const std::pair<float, float> sweep = rangeOf("--sweep", text);
    if (!(sweep.first < sweep.second)) throw UsageError{"--sweep", "must be A:B with A < B, not " + text};
    return sweep;
}

Format formatOf(const std::string& option, const std::string& text, bool textAllowed) {
    if (text == "csv") return Format::csv;
    if (text == "json") return Format::json;
    if (text == "text" && textAllowed) return Format::text;
    throw UsageError{
        option, std::string("must be ") + (textAllowed ? "text, csv or json" : "csv or json") + ", not '" + text + "'"};
}

void requireValue(const std::string& option, const std::optional<std::string>& value) {
    if (value && value->empty()) throw UsageError{option, "a value is missing"};
}

bool allProductsOf(const std::string& products) {
    if (products == "difference") return false;
    if (products == "all") return true;
    throw UsageError{"--products", "must be difference or all, not '" + products + "'"};
}

ProductBox boxOf(const std::string& text) {
    const auto [n, m] = rangeOf("--box", text);
    const auto whole = [](float v) { return v >= 0 && v == std::floor(v) && v <= 32767; };
    if (!whole(n) || !whole(m) || (n == 0 && m == 0)) {
        throw UsageError{"--box", "must be N:M, whole numbers 0 or more and not both 0, not " + text};
    }
    return {static_cast<int>(n), static_cast<int>(m)};
}

std::pair<float, float> ordersOf(const std::string& text, bool allProducts) {
    const auto [minOrder, maxOrder] = rangeOf("--orders", text);
    const float lowest = allProducts ? 1 : 2;
    if (!(lowest <= minOrder && minOrder < maxOrder && maxOrder <= 20)) {
        throw UsageError{"--orders", std::string("must be MIN:MAX with ") + (allProducts ? "1" : "2") +
                                         " <= MIN < MAX <= 20, not " + text};
    }
    return {minOrder, maxOrder};
}

void LevelArguments::addTo(CLI::App& app) {
    app.add_option("--levels", path);
    app.add_option("--levels-at", levelsAt);
    app.add_option("--input-level", inputLevel);
    app.add_option("--floor", floor);
}

std::optional<LevelOptions> LevelArguments::options() const {
    if (!path) {
        if (floor) throw UsageError{"--floor", "only with --levels"};
        if (levelsAt) throw UsageError{"--levels-at", "only with --levels"};
        if (inputLevel) throw UsageError{"--input-level", "only with --levels"};
        return std::nullopt;
    }
    if (path->empty()) throw UsageError{"--levels", "a value is missing"};
    if (levelsAt && !inputLevel) throw UsageError{"--levels-at", "only with --input-level"};
    if (inputLevel && !levelsAt) throw UsageError{"--input-level", "only with --levels-at"};
    LevelOptions options{.path = *path};
    if (levelsAt) options.levelsAt = numberOf("--levels-at", *levelsAt);
    if (inputLevel) options.inputLevel = numberOf("--input-level", *inputLevel);
    if (floor) options.floor = numberOf("--floor", *floor);
    return options;
}

void MixerArguments::addTo(CLI::App& app) {
    app.add_option("--type", type)->required();
    app.add_option("--fixed", fixed)->required();
    app.add_option("--orders", orders)->required();
    app.add_option("--products", products);
    app.add_option("--box", box);
    levels.addTo(app);
}

MixerOptions MixerArguments::options() const {
    MixerOptions mixer;
    mixer.allProducts = allProductsOf(products);
    mixer.type = numberOf("--type", type);
    if (conversionTypeOf(mixer.type) == nullptr) {
        throw UsageError{"--type", "must be a whole number from 1 to 5, not " + type};
    }
    const std::size_t equals = fixed.find('=');
    const std::optional<float> fixedChoice =
        equals == std::string::npos ? std::nullopt : fixedChoiceOfPort(std::string_view(fixed).substr(0, equals));
    if (!fixedChoice) throw UsageError{"--fixed", "must be out=F, lo=F or in=F, not '" + fixed + "'"};
    mixer.fixedChoice = *fixedChoice;
    mixer.fixedText = fixed.substr(equals + 1);
    mixer.fixedFreq = numberOf("--fixed", mixer.fixedText);
    std::tie(mixer.minOrder, mixer.maxOrder) = ordersOf(orders, mixer.allProducts);
    std::tie(mixer.minOrderText, mixer.maxOrderText) = partsOf("--orders", orders);
    if (box) mixer.box = boxOf(*box);
    return mixer;
}

}  // namespace mixchart
