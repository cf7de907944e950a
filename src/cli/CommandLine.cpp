#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "cli/CommandTable.h"
#include "cli/UsageText.h"
#include "console/ProgramTermination.h"
#include "model/Decimal.h"
#include "model/MessageText.h"
#include "output/FileWriter.h"

namespace mixchart {

namespace {

bool menusOnly(std::string_view argument) {
    for (const OptionSpec& option : {printerOption, saveChartOption, exportOption, keysOption, windowOption}) {
        if (argument == option.name) return true;
    }
    return false;
}

// An argument that stands where a value should and is an option instead (or the end of the
// options, "--"): "--" and more, or "-" and a letter. Negative numbers and "-" are values.
bool isOptionLike(std::string_view argument) {
    return argument.starts_with("--") ||
           (argument.size() > 1 && argument[0] == '-' && std::isalpha(static_cast<unsigned char>(argument[1])));
}

// CLI11 takes the argument after an option that needs a value, whatever it is, and the one after
// "--option=" too; it reads "-Vx" as -V and -x, an x it makes up; and it hands what follows "--"
// to the program, whichever command it follows. So before it parses, each option that takes a
// value, in the program's or the command's scope, is checked for one (given after "=", or as the
// next argument if that is not an option), a short flag for anything after its letter, and "--"
// for anything after it.
// The scope it ends in: the command named, or the program's.
const CLI::App* requireValues(const CLI::App& app, const std::vector<std::string>& arguments) {
    const CLI::App* scope = &app;
    const auto where = [&] { return scope == &app ? std::string("mixchart") : "'" + scope->get_name() + "'"; };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (scope == &app) {
            const auto commands =
                app.get_subcommands([&](const CLI::App* command) { return command->get_name() == argument; });
            if (!commands.empty()) {
                scope = commands.front();
                continue;
            }
        }
        if (argument == "--") {
            // What follows the end of the options is positional, and nothing takes positionals.
            if (i + 1 == arguments.size()) return scope;
            const std::string& next = arguments[i + 1];
            throw UsageError{next.empty() ? "''" : next, "an argument " + where() + " does not take"};
        }
        if (!argument.starts_with("--")) {
            if (argument.size() <= 2 || !isOptionLike(argument) || !scope->get_option_no_throw(argument.substr(0, 2))) {
                continue;
            }
            if (argument[2] == '=') throw UsageError{argument.substr(0, 2), "takes no value"};
            throw UsageError{argument, "not an option of " + where()};
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = scope->get_option_no_throw(name);
        if (option == nullptr || option->get_items_expected_max() == 0) continue;  // not its option, or a flag
        const bool missing = equals != std::string::npos ? equals + 1 == argument.size()
                                                         : i + 1 == arguments.size() || isOptionLike(arguments[i + 1]);
        if (missing) throw UsageError{name, "a value is missing"};
        if (equals == std::string::npos) ++i;  // its value
    }
    return scope;
}

// The arguments that the program or `command` (if not empty) left over, each whole as given: the
// last option among them is named (without a value given after "="), else the last of them. An
// option of `commandAfter` left over by the program was given before the command's name.
UsageError leftOver(const std::vector<std::string>& left, const std::string& command,
                    const CLI::App* commandAfter = nullptr) {
    const std::string where = command.empty() ? "mixchart" : "'" + command + "'";
    const auto option =
        std::find_if(left.rbegin(), left.rend(), [](const std::string& a) { return a.starts_with("-"); });
    std::string argument = option != left.rend() ? option->substr(0, option->find('='))
                           : left.empty()        ? ""
                                                 : left.back();
    if (argument.empty()) argument = "''";  // an empty argument
    if (menusOnly(argument)) return {argument, "only the menus take it, not a command"};
    if (commandAfter != nullptr && argument.starts_with("-") && commandAfter->get_option_no_throw(argument)) {
        return {argument, "give it after '" + commandAfter->get_name() + "'"};
    }
    return {argument,
            argument.starts_with("-") ? "not an option of " + where : "an argument " + where + " does not take"};
}

// CLI11's message as OPTION: what is wrong. `app` has just failed to parse.
UsageError reworded(const CLI::ParseError& error, const CLI::App& app, const std::string& command) {
    const std::string message = error.what();
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        return {message.substr(0, message.find(' ')), "is required"};
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return leftOver(app.remaining(true), command);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const std::string option = message.substr(0, message.find(':'));
        if (message.find("At Most") != std::string::npos) return {option, "given more than once"};
        return {option, "a value is missing"};
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        return {message.substr(0, message.find(' ')), "cannot be given with" + message.substr(message.rfind(' '))};
    }
    // A flag given a value it cannot read as true or false: "Could not convert: --window = csv".
    constexpr std::string_view conversion = "Could not convert: ";
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && message.starts_with(conversion)) {
        return {message.substr(conversion.size(), message.find(" = ") - conversion.size()), "takes no value"};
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

// An output of the menus: the option, its value and whether it opens its file through a link
// (the printer) or replaces a link at its name (a file written whole).
struct NamedOutput {
    std::string_view option;
    const std::optional<std::string>& path;
    bool throughLinks;
};

// Two outputs on one file would lose one of them (a file written whole replaces the other's, or
// the other writes into the file its rename replaced): a usage error naming both.
void rejectSharedOutputs(std::initializer_list<NamedOutput> outputs) {
    std::vector<std::pair<std::string_view, std::optional<WrittenFile>>> files;
    for (const NamedOutput& output : outputs) {
        if (!output.path) continue;
        std::optional<WrittenFile> file = fileWrittenAt(*output.path, output.throughLinks);
        for (const auto& [earlier, earlierFile] : files) {
            if (file && earlierFile == file) {
                throw UsageError{std::string(output.option), "names the same file as " + std::string(earlier)};
            }
        }
        files.emplace_back(output.option, std::move(file));
    }
}

// The options of the menus, as given.
struct MenuArguments {
    std::optional<std::string> printer, saveChart, exportFile, font, keys, box;
    bool window = false;
    std::string products = "difference";
    LevelArguments levels;

    void addTo(CLI::App& app) {
        declare(app, printerOption, printer);
        declare(app, saveChartOption, saveChart);
        declare(app, exportOption, exportFile);
        declare(app, menuFontOption, font);
        declare(app, keysOption, keys);
        app.add_flag(nameOf(windowOption), window)->excludes(nameOf(keysOption));
        declare(app, menuProductsOption, products);
        declare(app, menuBoxOption, box);
        levels.addTo(app);
    }

    std::vector<std::pair<std::string_view, const std::optional<std::string>*>> files() const {
        return {{printerOption.name, &printer},
                {saveChartOption.name, &saveChart},
                {exportOption.name, &exportFile},
                {menuFontOption.name, &font},
                {keysOption.name, &keys}};
    }

    // The options that only the menus take, refused with a command; they are named before what
    // else is wrong with it.
    void rejectMenusOnly() const {
        for (const auto& [name, value] : files()) {
            if (*value) throw UsageError{std::string(name), "only the menus take it, not a command"};
        }
        if (window) throw UsageError{nameOf(windowOption), "only the menus take it, not a command"};
    }

    // A command's own options given before its name: these would be the menus'.
    void rejectBefore(std::string_view command) const {
        rejectMenusOnly();
        const std::string after = "give it after '" + std::string(command) + "'";
        if (products != "difference") throw UsageError{nameOf(menuProductsOption), after};
        if (box) throw UsageError{nameOf(menuBoxOption), after};
        const OptionSpec* level = levels.path         ? &levelsOption
                                  : levels.levelsAt   ? &levelsAtOption
                                  : levels.inputLevel ? &inputLevelOption
                                  : levels.floor      ? &floorOption
                                                      : nullptr;
        if (level != nullptr) {
            throw UsageError{nameOf(*level), "give the level options after '" + std::string(command) + "'"};
        }
    }

    MenuOptions options() const {
        for (const auto& [name, value] : files()) requireValue(std::string(name), *value);
        rejectSharedOutputs({{printerOption.name, printer, true},
                             {saveChartOption.name, saveChart, false},
                             {exportOption.name, exportFile, false}});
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
    const double value = decimalValue(text);
    const auto single = static_cast<float>(value);
    if (errno == ERANGE && std::fabs(value) > 1) return std::nullopt;  // too large even for a double
    if (!std::isfinite(single)) return std::nullopt;
    return single;
}

namespace {

// The command line read with every command declared, or with `only` alone; none where, with that
// alone, it might not read as with every command: a parse error, or that command not parsed.
std::optional<ParsedCommandLine> parseDeclaring(const std::vector<std::string>& arguments, const CommandEntry* only) {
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
        if (only != nullptr && only != &entry) continue;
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
        requireValues(app, arguments);
        // CLI11 takes the arguments as a vector last first; each stays one argument, never split.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        try {
            app.parse(reversed);
        } catch (const CLI::ParseError& error) {
            if (only != nullptr) return std::nullopt;
            const Declared* command = named();
            if (command != nullptr) {
                menus.rejectMenusOnly();
                // What the program left over before the command's name is named before what is
                // wrong with the command (an option of the command given there would be missing).
                if (const std::vector<std::string> before = app.remaining(false); !before.empty()) {
                    throw leftOver(before, "", command->app);
                }
            }
            throw reworded(error, app, command != nullptr ? std::string(command->entry->name) : "");
        }
        if (only != nullptr && named() == nullptr) return std::nullopt;
        CommandLine line;
        if (version) {
            line.action = CommandLine::Action::version;
            return ParsedCommandLine{line, {}};
        }
        if (const Declared* command = named()) {
            menus.rejectBefore(command->entry->name);
            line.action = CommandLine::Action::command;
            line.runCommand = command->options->checked();
        } else {
            line.menus = menus.options();
        }
        return ParsedCommandLine{line, {}};
    } catch (const UsageError& error) {
        return ParsedCommandLine{std::nullopt, usageErrorText(error)};
    }
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    // Help first: -h or --help anywhere, for the command it follows, if any.
    const bool asksHelp = std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) {
                              return a == "-h" || a == "--help";
                          }) != arguments.end();
    if (asksHelp) {
        const CommandEntry* command = commandNamed(arguments);
        CommandLine line;
        line.action = CommandLine::Action::help;
        line.helpText = command != nullptr ? command->helpText() : usageText();
        return {line, {}};
    }

    // Declaring every command is most of a command's start: where the arguments start with a
    // command's name and name no other command, that command alone is declared, and where that
    // reads with no parse error and the command parsed, it reads as with every command declared
    // (the others' names are not in the arguments, so nothing can reach them). Else every one.
    if (const CommandEntry* command = commandNamed(arguments)) {
        const bool namesAnother = std::any_of(arguments.begin() + 1, arguments.end(), [&](const std::string& a) {
            return std::any_of(commandTable().begin(), commandTable().end(),
                               [&](const CommandEntry& entry) { return a == entry.name; });
        });
        if (!namesAnother) {
            if (std::optional<ParsedCommandLine> parsed = parseDeclaring(arguments, command)) return *parsed;
        }
    }
    return *parseDeclaring(arguments, nullptr);
}

std::string usageErrorText(const UsageError& error) { return messageText(error.option + ": " + error.problem); }

int reportUsageError(std::FILE* err, const std::string& error) {
    std::fprintf(err, "mixchart: %s\nTry 'mixchart --help'\n", error.c_str());
    return exitStatus::usage;
}

}  // namespace mixchart
