#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "cli/UsageText.h"

namespace mixchart {

namespace {

// A usage error: the option it is about and what is wrong with it.
struct UsageError {
    std::string option;
    std::string problem;
};

bool isDecimal(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

float numberOf(const std::string& option, const std::string& text) {
    const std::optional<float> value = parseOptionNumber(text);
    if (!value) throw UsageError{option, "'" + text + "' is not a decimal number within single precision"};
    return *value;
}

// "A:B" as two numbers.
std::pair<float, float> rangeOf(const std::string& option, const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
        throw UsageError{option, "'" + text + "' is not two numbers A:B"};
    }
    return {numberOf(option, text.substr(0, colon)), numberOf(option, text.substr(colon + 1))};
}

// --products difference|all: whether all products are asked for.
bool allProductsOf(const std::string& products) {
    if (products == "difference") return false;
    if (products == "all") return true;
    throw UsageError{"--products", "must be difference or all, not '" + products + "'"};
}

MixerOptions mixerOf(const std::string& type, const std::string& fixed, const std::string& orders,
                     const std::string& products) {
    MixerOptions mixer;
    mixer.allProducts = allProductsOf(products);
    mixer.type = numberOf("--type", type);
    if (mixer.type != std::floor(mixer.type) || mixer.type < 1 || mixer.type > 5) {
        throw UsageError{"--type", "must be a whole number from 1 to 5, not " + type};
    }
    const std::size_t equals = fixed.find('=');
    const std::string port = fixed.substr(0, equals);
    if (equals == std::string::npos || (port != "out" && port != "lo" && port != "in")) {
        throw UsageError{"--fixed", "must be out=F, lo=F or in=F, not '" + fixed + "'"};
    }
    mixer.fixedPort = port[0];
    mixer.fixedFreq = numberOf("--fixed", fixed.substr(equals + 1));
    const auto [minOrder, maxOrder] = rangeOf("--orders", orders);
    if (!(2 <= minOrder && minOrder < maxOrder && maxOrder <= 20)) {
        throw UsageError{"--orders", "must be MIN:MAX with 2 <= MIN < MAX <= 20, not " + orders};
    }
    mixer.minOrder = minOrder;
    mixer.maxOrder = maxOrder;
    return mixer;
}

FilterOptions filterOf(const std::string& text) {
    FilterOptions filter;
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) throw UsageError{"--filter", "must be FC:BW1 or FC:BW1:BW2, not " + text};
    filter.center = numberOf("--filter", parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) filter.bandwidths.push_back(numberOf("--filter", parts[i]));
    return filter;
}

Format formatOf(const std::string& option, const std::string& text, bool textAllowed) {
    if (text == "csv") return Format::csv;
    if (text == "json") return Format::json;
    if (text == "text" && textAllowed) return Format::text;
    throw UsageError{
        option, std::string("must be ") + (textAllowed ? "text, csv or json" : "csv or json") + ", not '" + text + "'"};
}

// The level options of one command (or of the menus), as given.
struct LevelArguments {
    std::optional<std::string> path, levelsAt, inputLevel, floor;

    void addTo(CLI::App& app) {
        app.add_option("--levels", path);
        app.add_option("--levels-at", levelsAt);
        app.add_option("--input-level", inputLevel);
        app.add_option("--floor", floor);
    }

    // The options checked: --levels-at, --input-level and --floor only with --levels, and
    // --levels-at and --input-level only together.
    std::optional<LevelOptions> options() const {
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
};

float guardOf(const std::string& text) {
    const float guard = numberOf("--guard", text);
    if (!(guard >= 0)) throw UsageError{"--guard", "must be 0 or more, not " + text};
    return guard;
}

// The options of a command's mixer, as given: MIXER with its LEVELS.
struct MixerArguments {
    std::string type, fixed, orders, products = "difference";
    LevelArguments levels;

    void addTo(CLI::App& app) {
        app.add_option("--type", type)->required();
        app.add_option("--fixed", fixed)->required();
        app.add_option("--orders", orders)->required();
        app.add_option("--products", products);
        levels.addTo(app);
    }
    MixerOptions options() const { return mixerOf(type, fixed, orders, products); }
};

bool endsWith(std::string_view text, std::string_view end) { return text.size() > end.size() && text.ends_with(end); }

bool menusOnly(std::string_view argument) {
    return argument == "--printer" || argument == "--save-chart" || argument == "--export" || argument == "--keys" ||
           argument == "--window";
}

// CLI11's message as OPTION: what is wrong.
UsageError reworded(const CLI::ParseError& error, const std::string& command) {
    const std::string message = error.what();
    const std::string where = command.empty() ? "mixchart" : "'" + command + "'";
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        return {message.substr(0, message.find(' ')), "is required"};
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // The arguments left over: an option among them is named, else the first of them.
        std::vector<std::string> left;
        std::istringstream words(message.substr(message.find(": ") + 2));
        for (std::string word; words >> word;) left.push_back(word);
        const auto option =
            std::find_if(left.rbegin(), left.rend(), [](const std::string& w) { return w.starts_with("-"); });
        std::string argument = option != left.rend() ? *option : left.empty() ? "" : left.back();
        if (argument.empty()) argument = "''";  // an empty argument
        if (menusOnly(argument)) return {argument, "only the menus take it, not a command"};
        return {argument,
                argument.starts_with("-") ? "not an option of " + where : "an argument " + where + " does not take"};
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const std::string option = message.substr(0, message.find(':'));
        if (message.find("At Most") != std::string::npos) return {option, "given more than once"};
        return {option, "needs a value"};
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        return {message.substr(0, message.find(' ')), "cannot be given with" + message.substr(message.rfind(' '))};
    }
    const std::size_t colon = message.find(": ");
    if (message.starts_with("-") && colon != std::string::npos)
        return {message.substr(0, colon), message.substr(colon + 2)};
    return {command.empty() ? "mixchart" : command, message};
}

void requireValue(const std::string& option, const std::optional<std::string>& value) {
    if (value && value->empty()) throw UsageError{option, "needs a value"};
}

}  // namespace

std::optional<float> parseOptionNumber(const std::string& text) {
    if (!isDecimal(text)) return std::nullopt;
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    const auto single = static_cast<float>(value);
    if (errno == ERANGE && std::fabs(value) > 1) return std::nullopt;  // too large even for a double
    if (!std::isfinite(single)) return std::nullopt;
    return single;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    // Help first: -h or --help anywhere, for the command it follows, if any.
    const bool asksHelp = std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) {
                              return a == "-h" || a == "--help";
                          }) != arguments.end();
    if (asksHelp) {
        CommandLine line;
        line.action = CommandLine::Action::help;
        const std::string command = arguments.empty() ? "" : arguments.front();
        line.helpText = command == "table"   ? std::string(tableUsageText)
                        : command == "chart" ? std::string(chartUsageText)
                        : command == "bands" ? std::string(bandsUsageText)
                                             : std::string(usageText);
        return {line, {}};
    }

    CLI::App app;
    app.set_help_flag();
    bool version = false;
    app.add_flag("-V,--version", version);
    std::optional<std::string> printer, saveChart, exportFile, font, keys;
    app.add_option("--printer", printer);
    app.add_option("--save-chart", saveChart);
    app.add_option("--export", exportFile);
    app.add_option("--font", font);
    CLI::Option* keysOption = app.add_option("--keys", keys);
    bool window = false;
    app.add_flag("--window", window)->excludes(keysOption);
    std::string products = "difference";
    app.add_option("--products", products);
    LevelArguments menuLevels;
    menuLevels.addTo(app);

    MixerArguments tableMixer, chartMixer, bandsMixer;
    std::string tableAt, tableDelta, tableFormat = "text";
    CLI::App* table = app.add_subcommand("table");
    table->set_help_flag();
    tableMixer.addTo(*table);
    table->add_option("--at", tableAt)->required();
    table->add_option("--delta", tableDelta)->required();
    table->add_option("--format", tableFormat);

    std::string chartSweep, chartDelta;
    std::optional<std::string> chartFilter, chartOutput, chartFormat, chartFont, chartGuard;
    CLI::App* chart = app.add_subcommand("chart");
    chart->set_help_flag();
    chartMixer.addTo(*chart);
    chart->add_option("--sweep", chartSweep)->required();
    chart->add_option("--delta", chartDelta)->required();
    chart->add_option("--filter", chartFilter);
    CLI::Option* output = chart->add_option("--output", chartOutput);
    CLI::Option* format = chart->add_option("--format", chartFormat);
    output->excludes(format);
    chart->add_option("--font", chartFont);
    chart->add_option("--guard", chartGuard);

    std::string bandsSweep, bandsGuard, bandsFormat = "text";
    CLI::App* bands = app.add_subcommand("bands");
    bands->set_help_flag();
    bandsMixer.addTo(*bands);
    bands->add_option("--sweep", bandsSweep)->required();
    bands->add_option("--guard", bandsGuard)->required();
    bands->add_option("--format", bandsFormat);
    app.require_subcommand(0, 1);

    const std::pair<const char*, std::optional<std::string>*> menuOptions[] = {{"--printer", &printer},
                                                                               {"--save-chart", &saveChart},
                                                                               {"--export", &exportFile},
                                                                               {"--font", &font},
                                                                               {"--keys", &keys}};
    const auto rejectMenuOptions = [&] {
        for (const auto& [name, value] : menuOptions) {
            if (*value) throw UsageError{name, "only the menus take it, not a command"};
        }
        if (window) throw UsageError{"--window", "only the menus take it, not a command"};
    };

    std::string command;
    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
        try {
            app.parse(reversed);
        } catch (const CLI::ParseError& error) {
            command = table->parsed() ? "table" : chart->parsed() ? "chart" : bands->parsed() ? "bands" : "";
            if (!command.empty()) rejectMenuOptions();  // named before what else is wrong
            throw reworded(error, command);
        }
        CommandLine line;
        if (version) {
            line.action = CommandLine::Action::version;
            return {line, {}};
        }
        if (table->parsed() || chart->parsed() || bands->parsed()) {
            rejectMenuOptions();
            // The mixer's options before the command's name would be the menus'.
            const std::string given = table->parsed() ? "table" : chart->parsed() ? "chart" : "bands";
            if (products != "difference") throw UsageError{"--products", "give it after '" + given + "'"};
            if (menuLevels.path || menuLevels.levelsAt || menuLevels.inputLevel || menuLevels.floor) {
                throw UsageError{"--levels", "give the level options after '" + given + "'"};
            }
        }
        for (const auto& [name, value] : menuOptions) requireValue(name, *value);
        if (table->parsed()) {
            line.action = CommandLine::Action::table;
            line.table.mixer = tableMixer.options();
            line.table.at = numberOf("--at", tableAt);
            line.table.delta = numberOf("--delta", tableDelta);
            line.table.format = formatOf("--format", tableFormat, true);
            line.table.levels = tableMixer.levels.options();
        } else if (chart->parsed()) {
            line.action = CommandLine::Action::chart;
            ChartCommand& c = line.chart;
            c.mixer = chartMixer.options();
            std::tie(c.sweepMin, c.sweepMax) = rangeOf("--sweep", chartSweep);
            if (!(c.sweepMin < c.sweepMax)) throw UsageError{"--sweep", "must be A:B with A < B, not " + chartSweep};
            c.delta = numberOf("--delta", chartDelta);
            c.levels = chartMixer.levels.options();
            if (chartGuard) c.guard = guardOf(*chartGuard);
            if (chartFilter) c.filter = filterOf(*chartFilter);
            requireValue("--font", chartFont);
            c.fontPath = chartFont;
            if (chartOutput) {
                if (!endsWith(*chartOutput, ".png") && !endsWith(*chartOutput, ".svg")) {
                    throw UsageError{"--output", "must name a .png or .svg file, not '" + *chartOutput + "'"};
                }
                c.output = chartOutput;
            } else if (chartFormat) {
                c.format = formatOf("--format", *chartFormat, false);
            } else {
                throw UsageError{"--output", "or --format is required"};
            }
        } else if (bands->parsed()) {
            line.action = CommandLine::Action::bands;
            BandsCommand& b = line.bands;
            b.mixer = bandsMixer.options();
            std::tie(b.sweepMin, b.sweepMax) = rangeOf("--sweep", bandsSweep);
            if (!(b.sweepMin < b.sweepMax)) throw UsageError{"--sweep", "must be A:B with A < B, not " + bandsSweep};
            b.guard = guardOf(bandsGuard);
            b.format = formatOf("--format", bandsFormat, true);
            b.levels = bandsMixer.levels.options();
        } else {
            line.menus.printerPath = printer.value_or("/dev/lp0");
            line.menus.saveChartPath = saveChart;
            line.menus.exportPath = exportFile;
            line.menus.fontPath = font;
            line.menus.keysPath = keys;
            line.menus.window = window;
            line.menus.allProducts = allProductsOf(products);
            line.menus.levels = menuLevels.options();
        }
        return {line, {}};
    } catch (const UsageError& error) {
        return {std::nullopt, error.option + ": " + error.problem};
    }
}

}  // namespace mixchart
