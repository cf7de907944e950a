#include "cli/Commands.h"

#include <string>

#include "analysis/Analysis.h"
#include "chart/Chart.h"
#include "console/ProgramTermination.h"
#include "model/Mixer.h"
#include "model/MixerTexts.h"
#include "output/Exports.h"
#include "output/PngWriter.h"
#include "output/SvgWriter.h"
#include "output/TextFile.h"
#include "platform/PsfFont.h"

namespace mixchart {

namespace {

// A back end for a console that only prints to its printer: it shows nothing and has no keys.
class NoScreen final : public Device {
public:
    void waitBegins(WaitKind, const Display&) override {}
    Key readKey(const Display&) override { throw ProgramTermination{exitStatus::usage}; }
    void beep() override {}
    void pause(int) override {}
    void discardTypeahead() override {}
    void programEnds(int, const Display&) override {}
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

int writeOut(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fflush(out) == 0 ? exitStatus::normal : exitStatus::notWritten;
}

int notWritten(std::FILE* err, const std::string& path, const std::string& reason) {
    std::fprintf(err, "mixchart: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return exitStatus::notWritten;
}

// The command's level file, if any, read into the state; false, with the reason on `err`, when
// it cannot be.
bool levelsLoaded(const std::optional<LevelOptions>& levels, ProgramState& state, std::FILE* err) {
    std::string error;
    if (!levels || loadLevels(*levels, state, error)) return true;
    std::fprintf(err, "mixchart: %s\n", error.c_str());
    return false;
}

// The state that the chart's dialog would leave for these answers.
ProgramState stateOfChart(const ChartCommand& command) {
    ProgramState state = stateOfMixer(command.mixer);
    state.plotMinFreq = command.sweepMin;
    state.plotMaxFreq = command.sweepMax;
    state.plotCenterFreq = meanOf(command.sweepMin, command.sweepMax);
    computeOtherPortFrequencies(state);
    state.deltaLimit = command.delta;
    if (command.filter) {
        state.filterCount = static_cast<float>(command.filter->bandwidths.size());
        state.filterCenter = command.filter->center;
        state.filterBw1 = command.filter->bandwidths[0];
        state.filterOutline1 = filterOutlineOf(state, state.filterBw1);
        if (command.filter->bandwidths.size() == 2) {
            state.filterBw2 = command.filter->bandwidths[1];
            state.filterOutline2 = filterOutlineOf(state, state.filterBw2);
        }
    }
    return state;
}

}  // namespace

ProgramState stateOfMixer(const MixerOptions& mixer) {
    ProgramState state;
    state.conversionType = mixer.type;
    if (const std::optional<ConversionSigns> signs = conversionSigns(mixer.type)) {
        state.inSign = signs->inSign;
        state.loSign = signs->loSign;
    }
    state.modeTitle = conversionTitle(mixer.type);
    state.fixedChoice = mixer.fixedPort == 'o' ? 1.0f : mixer.fixedPort == 'l' ? 2.0f : 3.0f;
    (mixer.fixedPort == 'o' ? state.outFreq : mixer.fixedPort == 'l' ? state.loFreq : state.inFreq) = mixer.fixedFreq;
    state.fixedFreq = mixer.fixedFreq;
    const FixedCase fixedCase = fixedCaseOf(state.fixedChoice, state.conversionType);
    const FixedCaseTexts texts = fixedCaseTexts(fixedCase);
    state.fixedLabel = texts.fixedLabel;
    state.otherLabel = texts.otherLabel;
    state.formulaText = texts.formulaText;
    state.fixedMode = fixedModeCode(fixedCase);
    state.axisName = texts.axisName;
    state.axisSymbol = texts.axisSymbol;
    state.minOrder = mixer.minOrder;
    state.maxOrder = mixer.maxOrder;
    state.allProducts = mixer.allProducts;
    return state;
}

int runTableCommand(const TableCommand& command, std::FILE* out, std::FILE* err) {
    ProgramState state = stateOfMixer(command.mixer);
    if (!levelsLoaded(command.levels, state, err)) return exitStatus::usage;
    state.analysisFreq = command.at;
    state.deltaLimit = command.delta;
    state.outputChoice = 2;
    const MixerDescription mixer = describeMixer(state);
    switch (command.format) {
    case Format::csv: return writeOut(out, tableCsv(mixer, spurTableRows(mixer, command.at, command.delta)));
    case Format::json:
        return writeOut(out,
                        tableJson(mixer, command.at, command.delta, spurTableRows(mixer, command.at, command.delta)));
    case Format::text: break;
    }
    NoScreen screen;
    ReportText report;
    Console console(screen, report);
    const LevelColumn levels = command.levels ? LevelColumn::yes : LevelColumn::no;
    printReportHeading(state, console, Destination::printer, levels);
    printSpurReport(state, console, Destination::printer, levels);
    return writeOut(out, report.withLineFeeds());
}

int runChartCommand(const ChartCommand& command, std::FILE* out, std::FILE* err) {
    ProgramState state = stateOfChart(command);
    if (!levelsLoaded(command.levels, state, err)) return exitStatus::usage;
    const MixerDescription mixer = describeMixer(state);
    if (command.format) {
        const std::vector<ChartLine> lines = chartLines(mixer, chartAxesOf(state));
        std::optional<ChartFilters> filters;
        if (command.filter) filters = ChartFilters{command.filter->center, command.filter->bandwidths};
        std::optional<GuardBands> bands;
        if (command.guard) {
            bands =
                GuardBands{*command.guard, spurFreeBands(mixer, command.sweepMin, command.sweepMax, *command.guard)};
        }
        return writeOut(out, *command.format == Format::json
                                 ? chartJson(mixer, chartAxesOf(state), filters, lines, bands)
                                 : chartCsv(mixer, lines));
    }
    std::string reason;
    if (isSvgPath(*command.output)) {
        if (!writeTextFile(*command.output, chartSvg(drawChart(state)), reason)) {
            return notWritten(err, *command.output, reason);
        }
        return exitStatus::normal;
    }
    const FontResult font = loadChartFont(command.fontPath);
    if (!font.font) {
        std::fprintf(err, "mixchart: %s\n", font.error.c_str());
        return exitStatus::usage;
    }
    Raster raster;
    TextScreen text;
    GraphicsScreen graphics(raster);
    replayDrawing(drawChart(state), graphics, raster, text, *font.font);
    if (!writePng(raster, *command.output, reason)) return notWritten(err, *command.output, reason);
    return exitStatus::normal;
}

int runBandsCommand(const BandsCommand& command, std::FILE* out, std::FILE* err) {
    ProgramState state = stateOfMixer(command.mixer);
    if (!levelsLoaded(command.levels, state, err)) return exitStatus::usage;
    const MixerDescription mixer = describeMixer(state);
    const std::vector<Band> bands = spurFreeBands(mixer, command.sweepMin, command.sweepMax, command.guard);
    switch (command.format) {
    case Format::csv: return writeOut(out, bandsCsv(bands));
    case Format::json: return writeOut(out, bandsJson(mixer, command.sweepMin, command.sweepMax, command.guard, bands));
    case Format::text: break;
    }
    return writeOut(out, bandsText(bands));
}

}  // namespace mixchart
