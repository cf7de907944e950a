#include "cli/CommandTable.h"

namespace mixchart {

std::span<const CommandEntry> commandTable() {
    static const CommandEntry commands[] = {tableCommandEntry(), chartCommandEntry(), bandsCommandEntry()};
    return commands;
}

}  // namespace mixchart
