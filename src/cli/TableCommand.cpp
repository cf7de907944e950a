// mixchart table: the single-frequency analysis, as the printer's report or its rows.
#include "analysis/Analysis.h"
#include "cli/Commands.h"
#include "console/ProgramTermination.h"
#include "model/Mixer.h"
#include "model/SpurTable.h"
#include "output/Exports.h"

namespace mixchart {

namespace {

// Its usage and what it is; its own options, after the mixer's.
constexpr std::string_view tableUsage =
    "usage: mixchart table MIXER --at F --delta D [--format text|csv|json]\n"
    "\n"
    "The spur products whose offset from the operating frequency F lies within +-D.\n";

constexpr std::string_view tableOptions =
    "  --at F                   the operating frequency (of the swept port)\n"
    "  --delta D                the largest offset of interest\n"
    "  --format text|csv|json   text: the printer's report (default); csv or json: the rows\n";

struct TableCommand {
    MixerOptions mixer;
    float at = 0;
    float delta = 0;
    Format format = Format::text;
    std::optional<LevelOptions> levels;
};

// A back end for a console that only prints to its printer: it shows nothing and has no keys.
class NoScreen final : public Device {
public:
    Key readKey(const Display&) override { throw ProgramTermination{exitStatus::usage}; }
};

// The printer's bytes, kept; a report is text with LF line ends.
class ReportText final : public ByteSink {
public:
    std::optional<std::string_view> write(std::string_view bytes) override {
        text_ += bytes;
        return std::nullopt;
    }
    std::string withLineFeeds() const {
        std::string text;
        text.reserve(text_.size());
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
            text += text_[i];
        }
        return text;
    }

private:
    std::string text_;
};

int runTable(const TableCommand& command, std::FILE* out, std::FILE* err) {
    std::optional<ProgramState> chosen = stateOfMixer(command.mixer, command.levels, err);
    if (!chosen) return exitStatus::usage;
    ProgramState& state = *chosen;
    chooseAnalysis(state, command.at, command.delta, printerChoice);
    const MixerDescription mixer = describeMixer(state);
    switch (command.format) {
    case Format::csv: return writeOut(out, err, tableCsv(mixer, spurTableRows(mixer, command.at, command.delta)));
    case Format::json:
        return writeOut(out, err,
                        tableJson(mixer, command.at, command.delta, spurTableRows(mixer, command.at, command.delta)));
    case Format::text: break;
    }
    NoScreen screen;
    ReportText report;
    Console console(screen, report);
    const LevelColumn levels = levelColumnOf(state);
    printReportHeading(state, console, Destination::printer, levels);
    printSpurReport(state, console, Destination::printer, levels);
    return writeOut(out, err, report.withLineFeeds());
}

class TableOptions final : public GivenOptions {
public:
    explicit TableOptions(CLI::App& app) {
        mixer_.addTo(app);
        app.add_option("--at", at_)->required();
        app.add_option("--delta", delta_)->required();
        app.add_option("--format", format_);
    }

    CommandRunner checked() const override {
        TableCommand command;
        command.mixer = mixer_.options();
        command.at = numberOf("--at", at_);
        command.delta = numberOf("--delta", delta_);
        command.format = formatOf("--format", format_, true);
        command.levels = mixer_.levels.options();
        return [command](std::FILE* out, std::FILE* err) { return runTable(command, out, err); };
    }

private:
    MixerArguments mixer_;
    std::string at_, delta_, format_ = "text";
};

}  // namespace

CommandEntry tableCommandEntry() {
    return {"table", commandHelp(tableUsage, tableOptions), declareOptions<TableOptions>};
}

}  // namespace mixchart
