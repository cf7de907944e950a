// mixchart chart: the spur chart as the menus draw it (PNG or SVG), or its lines (CSV or JSON).
#include "chart/Chart.h"
#include "cli/Commands.h"
#include "console/ProgramTermination.h"
#include "model/Bands.h"
#include "model/Mixer.h"
#include "output/Exports.h"
#include "output/FileWriter.h"
#include "platform/StandardOutput.h"

namespace mixchart {

namespace {

// What it is, and its options but the mixer's and the levels'.
constexpr std::string_view chartAbout =
    "The spur chart: each product's offset against the swept frequency from A to B.\n";

constexpr OptionSpec deltaOption{"--delta", "D", "the half height of the offset axis", true};
constexpr OptionSpec filterOption{"--filter", "FC:BW1[:BW2]", "one or two filter outlines around FC"};
constexpr OptionSpec outputOption{
    "--output", "FILE.png|FILE.svg", "the chart as a 640x350 PNG, or as SVG for a .svg file", false, false, true};
constexpr OptionSpec formatOption{"--format", "csv|json", "the drawn lines and their ends, on standard output",
                                  false,      false,      true};
constexpr OptionSpec chartGuardOption{"--guard", "G",
                                      "with --format json: also the spur-free bands for a guard of +-G"};

struct ChartCommand {
    MixerOptions mixer;
    float sweepMin = 0;
    float sweepMax = 0;
    float delta = 0;
    std::optional<FilterAnswers> filter;
    Picture picture;  // the chart to a file, its lines (csv or json) to standard output, or both
    std::optional<LevelOptions> levels;
    std::optional<BandInputs> guard;  // with --format json: the spur-free bands too, exactly
};

// FC:BW1 or FC:BW1:BW2: the filter dialog's answers for one or two filters.
FilterAnswers filterOf(const std::string& text) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    const std::string option(filterOption.name);
    if (parts.size() < 2 || parts.size() > 3) throw UsageError{option, "must be FC:BW1 or FC:BW1:BW2, not " + text};
    FilterAnswers filter{.count = static_cast<float>(parts.size() - 1), .center = numberOf(option, parts[0])};
    filter.bw1 = numberOf(option, parts[1]);
    if (parts.size() == 3) filter.bw2 = numberOf(option, parts[2]);
    return filter;
}

// The state that the chart's dialog would leave for these answers; nothing when the level file
// cannot be read.
std::optional<ProgramState> stateOfChart(const ChartCommand& command, std::FILE* err) {
    // This comes first because the axes and filters are set on the state it returns. On failure it
    // has already written the message to err.
    std::optional<ProgramState> state = stateOfMixer(command.mixer, command.levels, err);
    if (!state) return std::nullopt;
    chooseAxes(*state, command.sweepMin, command.sweepMax, command.delta);
    if (command.filter) chooseFilters(*state, *command.filter);
    return state;
}

int writeChartData(const ChartCommand& command, const ProgramState& state, std::FILE* out, std::FILE* err) {
    const MixerDescription mixer = describeMixer(state);
    const std::vector<ChartLine> lines = chartLines(mixer, chartAxesOf(state));
    if (*command.picture.format == Format::csv) return writeStandardOutput(out, chartCsv(mixer, lines), err);
    std::optional<GuardBands> bands;
    if (command.guard) bands = GuardBands{command.guard->guard, spurFreeBands(mixer, *command.guard)};
    return writeStandardOutput(out, chartJson(mixer, chartAxesOf(state), chartFiltersOf(state), lines, bands), err);
}

int runChart(const ChartCommand& command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state = stateOfChart(command, err);
    if (!state) return exitStatus::usage;
    const Picture& picture = command.picture;
    if (picture.output) {
        if (const int status = writeDrawing(*picture.output, drawChart(*state), picture.fontPath, err);
            status != exitStatus::normal) {
            return status;
        }
    }
    return picture.format ? writeChartData(command, *state, out, err) : exitStatus::normal;
}

class ChartOptions final : public GivenOptions {
public:
    explicit ChartOptions(CLI::App& app) {
        mixer_.addTo(app);
        declare(app, sweepOption, sweep_);
        declare(app, deltaOption, delta_);
        declare(app, filterOption, filter_);
        picture_.addTo(app, outputOption, formatOption);
        declare(app, chartGuardOption, guard_);
    }

    CommandRunner checked() const override {
        ChartCommand c;
        c.mixer = mixer_.options();
        std::tie(c.sweepMin, c.sweepMax) = sweepOf(sweep_);
        c.delta = numberOf(nameOf(deltaOption), delta_);
        c.levels = mixer_.levels.options();
        if (guard_) c.guard = bandInputsOf(c.mixer, sweep_, *guard_, std::nullopt);
        if (filter_) c.filter = filterOf(*filter_);
        c.picture = picture_.checked(false, std::nullopt);
        // The bands are written only into the JSON: a guard anywhere else would be ignored.
        if (guard_ && c.picture.format != Format::json) {
            throw UsageError{nameOf(chartGuardOption), "is only for --format json"};
        }
        return [c](std::FILE* out, std::FILE* err) { return runChart(c, out, err); };
    }

private:
    MixerArguments mixer_;
    std::string sweep_, delta_;
    std::optional<std::string> filter_, guard_;
    PictureArguments picture_;
};

}  // namespace

CommandEntry chartCommandEntry() {
    const std::vector<OptionSpec> options =
        withMixer({sweepOption, deltaOption, filterOption, outputOption, formatOption, fontOption, chartGuardOption});
    return {"chart", "the spur chart of the sweep A to B, offsets within +-D", options, chartAbout,
            declareOptions<ChartOptions>};
}

}  // namespace mixchart
