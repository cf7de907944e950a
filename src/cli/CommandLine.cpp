#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "cli/CommandTable.h"
#include "cli/UsageText.h"
#include "model/Decimal.h"

namespace mixchart {

namespace {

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

// The command whose name the arguments start with, if any.
const CommandEntry* commandNamed(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return nullptr;
    for (const CommandEntry& entry : commandTable()) {
        if (arguments.front() == entry.name) return &entry;
    }
    return nullptr;
}

// The options of the menus, as given.
struct MenuArguments {
    std::optional<std::string> printer, saveChart, exportFile, font, keys, box;
    bool window = false;
    std::string products = "difference";
    LevelArguments levels;

    void addTo(CLI::App& app) {
        app.add_option("--printer", printer);
        app.add_option("--save-chart", saveChart);
        app.add_option("--export", exportFile);
        app.add_option("--font", font);
        CLI::Option* keysOption = app.add_option("--keys", keys);
        app.add_flag("--window", window)->excludes(keysOption);
        app.add_option("--products", products);
        app.add_option("--box", box);
        levels.addTo(app);
    }

    std::vector<std::pair<const char*, const std::optional<std::string>*>> files() const {
        return {{"--printer", &printer},
                {"--save-chart", &saveChart},
                {"--export", &exportFile},
                {"--font", &font},
                {"--keys", &keys}};
    }

    // The options that only the menus take, refused with a command; they are named before what
    // else is wrong with it.
    void rejectMenusOnly() const {
        for (const auto& [name, value] : files()) {
            if (*value) throw UsageError{name, "only the menus take it, not a command"};
        }
        if (window) throw UsageError{"--window", "only the menus take it, not a command"};
    }

    // A command's own options given before its name: these would be the menus'.
    void rejectBefore(std::string_view command) const {
        rejectMenusOnly();
        if (products != "difference") throw UsageError{"--products", "give it after '" + std::string(command) + "'"};
        if (box) throw UsageError{"--box", "give it after '" + std::string(command) + "'"};
        if (levels.given()) throw UsageError{"--levels", "give the level options after '" + std::string(command) + "'"};
    }

    MenuOptions options() const {
        for (const auto& [name, value] : files()) requireValue(name, *value);
        return MenuOptions{.printerPath = printer.value_or("/dev/lp0"),
                           .saveChartPath = saveChart,
                           .exportPath = exportFile,
                           .fontPath = font,
                           .keysPath = keys,
                           .window = window,
                           .allProducts = allProductsOf(products),
                           .box = box ? std::optional<ProductBox>(boxOf(*box)) : std::nullopt,
                           .levels = levels.options()};
    }
};

}  // namespace

std::optional<float> parseOptionNumber(const std::string& text) {
    if (!isDecimalNumber(text)) return std::nullopt;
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
        const CommandEntry* command = commandNamed(arguments);
        CommandLine line;
        line.action = CommandLine::Action::help;
        line.helpText = command != nullptr ? command->helpText : usageText;
        return {line, {}};
    }

    CLI::App app;
    app.set_help_flag();
    bool version = false;
    app.add_flag("-V,--version", version);
    MenuArguments menus;
    menus.addTo(app);
    struct Declared {
        const CommandEntry* entry;
        CLI::App* app;
        std::unique_ptr<GivenOptions> options;
    };
    std::vector<Declared> commands;
    for (const CommandEntry& entry : commandTable()) {
        CLI::App* command = app.add_subcommand(std::string(entry.name));
        command->set_help_flag();
        commands.push_back({&entry, command, entry.declare(*command)});
    }
    app.require_subcommand(0, 1);
    // The command named, if any (as far as parsing got).
    const auto named = [&]() -> const Declared* {
        for (const Declared& command : commands) {
            if (command.app->parsed()) return &command;
        }
        return nullptr;
    };

    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
        try {
            app.parse(reversed);
        } catch (const CLI::ParseError& error) {
            const Declared* command = named();
            if (command != nullptr) menus.rejectMenusOnly();
            throw reworded(error, command != nullptr ? std::string(command->entry->name) : "");
        }
        CommandLine line;
        if (version) {
            line.action = CommandLine::Action::version;
            return {line, {}};
        }
        if (const Declared* command = named()) {
            menus.rejectBefore(command->entry->name);
            line.action = CommandLine::Action::command;
            line.runCommand = command->options->checked();
        } else {
            line.menus = menus.options();
        }
        return {line, {}};
    } catch (const UsageError& error) {
        return {std::nullopt, error.option + ": " + error.problem};
    }
}

}  // namespace mixchart
