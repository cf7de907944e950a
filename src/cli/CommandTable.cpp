/*
 * Builds help from one table: the program's usage walks it twice, for synopses and then for
 * summaries, while a single command's help uses only its own entry. A command in the table thus
 * reaches both lists.
 */
#include "cli/CommandTable.h"

#include "cli/UsageText.h"

namespace mixchart {

std::string commandHelp(std::string_view name, std::string_view about, std::span<const OptionSpec> options) {
    std::string help = synopsisOf("usage: ", name, options);
    help += '\n';
    help += about;
    help += optionsHelp(options);
    return help;
}

std::span<const CommandEntry> commandTable() {
    static const CommandEntry commands[] = {tableCommandEntry(), chartCommandEntry(), bandsCommandEntry(),
                                            planCommandEntry(),  dualCommandEntry()};
    return commands;
}

std::string usageText() {
    std::string text(menusSynopsis);
    for (const CommandEntry& command : commandTable()) text += synopsisOf("       ", command.name, command.options);
    text += helpSynopsis;
    text += shapesAndMenus;
    text += optionsHelp(menuOptions, 21);
    text += "Commands:\n";
    for (const CommandEntry& command : commandTable()) {
        std::string line = "  " + std::string(command.name);
        // Summaries start at column 21, as the menu options' do above: "  dual" gets 15 spaces.
        // resize also shortens, so a name over 19 characters would be cut.
        line.resize(21, ' ');
        text += line;
        text += command.summary;
        text += '\n';
    }
    text += helpAndVersion;
    return text;
}

}  // namespace mixchart
