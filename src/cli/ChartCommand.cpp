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

// Its usage and what it is; its own options, after the mixer's.
constexpr std::string_view chartUsage =
    "usage: mixchart chart MIXER --sweep A:B --delta D [--filter FC:BW1[:BW2]]\n"
    "                      (--output FILE.png|FILE.svg | --format csv|json) [--font FILE]\n"
    "\n"
    "The spur chart: each product's offset against the swept frequency from A to B.\n";

constexpr std::string_view chartOptions =
    "  --sweep A:B              the swept axis, A < B\n"
    "  --delta D                the half height of the offset axis\n"
    "  --filter FC:BW1[:BW2]    one or two filter outlines around FC\n"
    "  --output FILE            the chart as a 640x350 PNG, or as SVG for a .svg file\n"
    "  --format csv|json        the drawn lines and their ends instead of a picture\n"
    "  --font FILE              8x14 PSF font for the PNG's text\n"
    "  --guard G                with --format json: also the spur-free bands for a guard of +-G\n";

struct ChartCommand {
    MixerOptions mixer;
    float sweepMin = 0;
    float sweepMax = 0;
    float delta = 0;
    std::optional<FilterAnswers> filter;
    std::optional<std::string> output;  // FILE.png or FILE.svg
    std::optional<Format> format;       // csv or json
    std::optional<std::string> fontPath;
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
    if (parts.size() < 2 || parts.size() > 3) throw UsageError{"--filter", "must be FC:BW1 or FC:BW1:BW2, not " + text};
    FilterAnswers filter{.count = static_cast<float>(parts.size() - 1), .center = numberOf("--filter", parts[0])};
    filter.bw1 = numberOf("--filter", parts[1]);
    if (parts.size() == 3) filter.bw2 = numberOf("--filter", parts[2]);
    return filter;
}

// The state that the chart's dialog would leave for these answers; nothing when the level file
// cannot be read.
std::optional<ProgramState> stateOfChart(const ChartCommand& command, std::FILE* err) {
    std::optional<ProgramState> state = stateOfMixer(command.mixer, command.levels, err);
    if (!state) return std::nullopt;
    chooseAxes(*state, command.sweepMin, command.sweepMax, command.delta);
    if (command.filter) chooseFilters(*state, *command.filter);
    return state;
}

int writeChartData(const ChartCommand& command, const ProgramState& state, std::FILE* out, std::FILE* err) {
    const MixerDescription mixer = describeMixer(state);
    const std::vector<ChartLine> lines = chartLines(mixer, chartAxesOf(state));
    if (*command.format == Format::csv) return writeStandardOutput(out, chartCsv(mixer, lines), err);
    std::optional<GuardBands> bands;
    if (command.guard) bands = GuardBands{command.guard->guard, spurFreeBands(mixer, *command.guard)};
    return writeStandardOutput(out, chartJson(mixer, chartAxesOf(state), chartFiltersOf(state), lines, bands), err);
}

int runChart(const ChartCommand& command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state = stateOfChart(command, err);
    if (!state) return exitStatus::usage;
    return command.format ? writeChartData(command, *state, out, err)
                          : writeDrawing(*command.output, drawChart(*state), command.fontPath, err);
}

class ChartOptions final : public GivenOptions {
public:
    explicit ChartOptions(CLI::App& app) {
        mixer_.addTo(app);
        app.add_option("--sweep", sweep_)->required();
        app.add_option("--delta", delta_)->required();
        app.add_option("--filter", filter_);
        CLI::Option* output = app.add_option("--output", output_);
        CLI::Option* format = app.add_option("--format", format_);
        output->excludes(format);
        app.add_option("--font", font_);
        app.add_option("--guard", guard_);
    }

    CommandRunner checked() const override {
        ChartCommand c;
        c.mixer = mixer_.options();
        std::tie(c.sweepMin, c.sweepMax) = sweepOf(sweep_);
        c.delta = numberOf("--delta", delta_);
        c.levels = mixer_.levels.options();
        if (guard_) c.guard = bandInputsOf(c.mixer, sweep_, *guard_, std::nullopt);
        if (filter_) c.filter = filterOf(*filter_);
        requireValue("--font", font_);
        c.fontPath = font_;
        if (output_) {
            if (!hasExtension(*output_, ".png") && !hasExtension(*output_, ".svg")) {
                throw UsageError{"--output", "must name a .png or .svg file, not '" + *output_ + "'"};
            }
            c.output = output_;
        } else if (format_) {
            c.format = formatOf("--format", *format_, false);
        } else {
            throw UsageError{"--output", "or --format is required"};
        }
        // The bands are written only into the JSON: a guard anywhere else would be ignored.
        if (guard_ && c.format != Format::json) throw UsageError{"--guard", "is only for --format json"};
        return [c](std::FILE* out, std::FILE* err) { return runChart(c, out, err); };
    }

private:
    MixerArguments mixer_;
    std::string sweep_, delta_;
    std::optional<std::string> filter_, output_, format_, font_, guard_;
};

}  // namespace

CommandEntry chartCommandEntry() {
    return {"chart", commandHelp(chartUsage, chartOptions), declareOptions<ChartOptions>};
}

}  // namespace mixchart
