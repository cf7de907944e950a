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

std::pair<float, float> rangeOf(const std::string& option, const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        throw UsageError{option, "'" + text + "' is not two numbers A:B"};
    }
    return {numberOf(option, text.substr(0, colon)), numberOf(option, text.substr(colon + 1))};
}

std::pair<float, float> sweepOf(const std::string& text) {
    const std::pair<float, float> sweep = rangeOf("--sweep", text);
    if (!(sweep.first < sweep.second)) throw UsageError{"--sweep", "must be A:B with A < B, not " + text};
    return sweep;
}

float guardOf(const std::string& text) {
    const float guard = numberOf("--guard", text);
    if (!(guard >= 0)) throw UsageError{"--guard", "must be 0 or more, not " + text};
    return guard;
}

Format formatOf(const std::string& option, const std::string& text, bool textAllowed) {
    if (text == "csv") return Format::csv;
    if (text == "json") return Format::json;
    if (text == "text" && textAllowed) return Format::text;
    throw UsageError{
        option, std::string("must be ") + (textAllowed ? "text, csv or json" : "csv or json") + ", not '" + text + "'"};
}

void requireValue(const std::string& option, const std::optional<std::string>& value) {
    if (value && value->empty()) throw UsageError{option, "needs a value"};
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
    if (path->empty()) throw UsageError{"--levels", "needs a value"};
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
    mixer.fixedFreq = numberOf("--fixed", fixed.substr(equals + 1));
    std::tie(mixer.minOrder, mixer.maxOrder) = ordersOf(orders, mixer.allProducts);
    if (box) mixer.box = boxOf(*box);
    return mixer;
}

}  // namespace mixchart
