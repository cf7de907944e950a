// mixchart table: the single-frequency analysis, as the printer's report or its rows, at one
// frequency or at many in one run.
#include <unistd.h>

#include <algorithm>

#include "analysis/Analysis.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "console/ProgramTermination.h"
#include "model/MessageText.h"
#include "model/Mixer.h"
#include "model/SpurTable.h"
#include "output/Exports.h"
#include "platform/InputFile.h"
#include "platform/StandardOutput.h"

namespace mixchart {

namespace {

// What it is, and its options but the mixer's and the levels'.
constexpr std::string_view tableAbout =
    "The spur products whose offset from the operating frequency F lies within +-D; with many\n"
    "frequencies, the table at each in turn.\n";

constexpr OptionSpec atOption{"--at", "F|F,F,...|@FILE",
                              "the operating frequency (of the swept port); a list of them,\n"
                              "or @FILE with one a line (@- standard input), up to 1000000",
                              true};
constexpr OptionSpec deltaOption{"--delta", "D", "the largest offset of interest", true};
constexpr OptionSpec formatOption{"--format", "text|csv|json",
                                  "text: the printer's report (default); csv or json: the rows;\n"
                                  "with many frequencies csv has a first column at and json a\n"
                                  "table each"};

// A file of frequencies is never larger than this (over a million lines).
constexpr std::size_t maxFrequencyFileBytes = std::size_t{16} << 20;
// The most frequencies one run takes (a list or a file): a minute or so of the heaviest tables.
constexpr std::size_t maxFrequencies = 1000000;

// The usage error of one frequency too many, named by where the list is.
UsageError tooManyFrequencies(const std::string& where) {
    return UsageError{nameOf(atOption), where + "more than " + std::to_string(maxFrequencies) + " frequencies"};
}

// A result is given to standard output in parts of about this size as it is made.
constexpr std::size_t outputPart = std::size_t{1} << 18;
// A pipe to standard output is made to hold this many parts, if it can.
constexpr std::size_t pipeParts = 4;

// Where --at's frequencies are: in the option's value, or in a file (or standard input) named
// after its @.
struct Frequencies {
    std::vector<float> values;
    std::optional<std::string> file;  // "-" for standard input
};

struct TableCommand {
    MixerOptions mixer;
    Frequencies at;
    float delta = 0;
    Format format = Format::text;
    std::optional<LevelOptions> levels;
};

// One of many frequencies, as --at F takes it; what is wrong with it is said after its place.
float frequencyAt(const std::string& place, const std::string& text) {
    try {
        return numberOf(nameOf(atOption), text);
    } catch (UsageError& error) {
        error.problem = place + ": " + error.problem;
        throw;
    }
}

// --at F or F,F,...: one number as the other options take it, or a list of them, each named by its
// place when it is wrong.
std::vector<float> listOf(const std::string& text) {
    if (text.find(',') == std::string::npos) return {numberOf(nameOf(atOption), text)};
    std::vector<float> values;
    std::size_t start = 0;
    for (int item = 1;; ++item) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string value = text.substr(start, comma - start);
        const std::string place = "item " + std::to_string(item);
        if (value.empty()) throw UsageError{nameOf(atOption), place + " is empty"};
        if (values.size() == maxFrequencies) throw tooManyFrequencies("");
        values.push_back(frequencyAt(place, value));
        if (comma == text.size()) return values;
        start = comma + 1;
    }
}

Frequencies frequenciesOf(const std::string& text) {
    if (!text.starts_with('@')) return {listOf(text), std::nullopt};
    if (text.size() == 1) throw UsageError{nameOf(atOption), "'@' names no file"};
    return {{}, text.substr(1)};
}

// A file of frequencies: one a line, LF or CR LF; empty lines are passed over. `name` is the
// file as the messages name it.
std::vector<float> linesOf(std::string_view text, const std::string& name) {
    std::vector<float> values;
    std::string line;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        line.assign(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.pop_back();
        if (line.empty()) continue;
        if (values.size() == maxFrequencies) throw tooManyFrequencies(name + ": ");
        values.push_back(frequencyAt(name + ":" + std::to_string(number), line));
    }
    if (values.empty()) throw UsageError{nameOf(atOption), name + ": holds no frequency"};
    return values;
}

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
    void appendWithLineFeeds(std::string& text) const {
        text.reserve(text.size() + text_.size());
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') continue;
            text += text_[i];
        }
    }

private:
    std::string text_;
};

// The printer's report of the state's analysis, with LF line ends, after `text`.
void appendReport(const ProgramState& state, std::string& text) {
    NoScreen screen;
    ReportText report;
    Console console(screen, report);
    const LevelColumn levels = levelColumnOf(state);
    printReportHeading(state, console, Destination::printer, levels);
    printSpurReport(state, console, Destination::printer, levels);
    report.appendWithLineFeeds(text);
}

// The frequencies of the file that --at names: status 0, else 2 with what is wrong on `err`,
// "FILE: REASON" when it cannot be read, as a level file, or a usage error for its content.
int readFrequencies(const std::string& path, std::vector<float>& values, std::FILE* err) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    std::string text;
    InputError failure;
    const bool read = standardInput ? readInput(STDIN_FILENO, maxFrequencyFileBytes, text, failure)
                                    : readInputFile(path, maxFrequencyFileBytes, text, failure);
    if (!read) {
        std::fprintf(err, "mixchart: %s: %s\n", messageText(name).c_str(), failure.reason().c_str());
        return exitStatus::usage;
    }
    try {
        values = linesOf(text, name);
    } catch (const UsageError& error) {
        return reportUsageError(err, usageErrorText(error));
    }
    return exitStatus::normal;
}

// Standard output written a part at a time: each part once it has grown past outputPart, the
// rest at the end.
class PartWriter {
public:
    PartWriter(std::FILE* out, std::FILE* err) : out_(out), err_(err) { text_.reserve(outputPart + outputPart / 2); }

    std::string& text() { return text_; }

    // The text written if it is a part's worth (or `all` of it): the status, 0 when written.
    int written(bool all = false) {
        if (!all && text_.size() < outputPart) return exitStatus::normal;
        const int status = writeStandardOutput(out_, text_, err_);
        text_.clear();
        return status;
    }

private:
    std::FILE* out_;
    std::FILE* err_;
    std::string text_;
};

// The tables at many frequencies: the reports one after another, or the rows of every table.
int runBatch(const TableCommand& command, ProgramState& state, const std::vector<float>& frequencies, std::FILE* out,
             std::FILE* err) {
    PartWriter output(out, err);
    holdLargeParts(out, pipeParts * outputPart);
    if (command.format == Format::text) {
        for (const float at : frequencies) {
            chooseAnalysis(state, at, command.delta, printerChoice);
            appendReport(state, output.text());
            if (const int status = output.written(); status != exitStatus::normal) return status;
        }
        return output.written(true);
    }
    const MixerDescription mixer = describeMixer(state);
    const SpurTable table(mixer);
    TableBatchWriter writer(mixer, command.delta, command.format == Format::json ? TableForm::json : TableForm::csv);
    std::vector<SpurTableRow> rows;
    writer.begin(output.text());
    for (const float at : frequencies) {
        table.rowsAt(at, command.delta, rows);
        writer.table(output.text(), at, rows);
        if (const int status = output.written(); status != exitStatus::normal) return status;
    }
    writer.end(output.text());
    return output.written(true);
}

int runTable(const TableCommand& command, std::FILE* out, std::FILE* err) {
    std::vector<float> frequencies = command.at.values;
    if (command.at.file) {
        if (const int status = readFrequencies(*command.at.file, frequencies, err); status != exitStatus::normal) {
            return status;
        }
    }
    std::optional<ProgramState> chosen = stateOfMixer(command.mixer, command.levels, err);
    if (!chosen) return exitStatus::usage;
    ProgramState& state = *chosen;
    if (frequencies.size() > 1) return runBatch(command, state, frequencies, out, err);
    const float at = frequencies.front();
    chooseAnalysis(state, at, command.delta, printerChoice);
    const MixerDescription mixer = describeMixer(state);
    switch (command.format) {
    case Format::csv: return writeStandardOutput(out, tableCsv(mixer, spurTableRows(mixer, at, command.delta)), err);
    case Format::json:
        return writeStandardOutput(out, tableJson(mixer, at, command.delta, spurTableRows(mixer, at, command.delta)),
                                   err);
    case Format::text: break;
    }
    std::string report;
    appendReport(state, report);
    return writeStandardOutput(out, report, err);
}

class TableOptions final : public GivenOptions {
public:
    explicit TableOptions(CLI::App& app) {
        mixer_.addTo(app);
        declare(app, atOption, at_);
        declare(app, deltaOption, delta_);
        declare(app, formatOption, format_);
    }

    CommandRunner checked() const override {
        TableCommand command;
        command.mixer = mixer_.options();
        command.at = frequenciesOf(at_);
        command.delta = numberOf(nameOf(deltaOption), delta_);
        command.format = formatOf(nameOf(formatOption), format_, true);
        command.levels = mixer_.levels.options();
        return [command](std::FILE* out, std::FILE* err) { return runTable(command, out, err); };
    }

private:
    MixerArguments mixer_;
    std::string at_, delta_, format_ = "text";
};

}  // namespace

CommandEntry tableCommandEntry() {
    const std::vector<OptionSpec> options = withMixer({atOption, deltaOption, formatOption});
    return {"table", "the single-frequency analysis at F within +-D, at one F or many", options, tableAbout,
            declareOptions<TableOptions>};
}

}  // namespace mixchart
