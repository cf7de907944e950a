// mixchart plan: which fixed frequency to choose, from a range, for one or more sweeps at once.
#include "cli/Commands.h"
#include "console/ProgramTermination.h"
#include "model/ConversionTypes.h"
#include "model/Mixer.h"
#include "model/Plan.h"
#include "output/Exports.h"
#include "output/FileWriter.h"
#include "output/PlanPlot.h"
#include "platform/StandardOutput.h"

namespace mixchart {

namespace {

// Its usage and what it is; its own options, after the mixer's.
constexpr std::string_view planUsage =
    "usage: mixchart plan --type 1..5 --fixed out=P1:P2|lo=P1:P2|in=P1:P2 --orders MIN:MAX\n"
    "                     [--box N:M] [--products all|difference] --sweep A:B [--sweep A:B ...]\n"
    "                     --guard G [--passband L:H] [LEVELS]\n"
    "                     [--format text|csv|json | --output FILE.svg|FILE.png [--font FILE]]\n"
    "\n"
    "Which fixed frequency to choose: the frequency of the fixed port is the unknown P from P1 to\n"
    "P2, and each sweep is swept as the bands sweep it, all with the same P. The zones are the\n"
    "ranges of P where no product counts in any sweep, each with its largest margin and the\n"
    "products that close it; the best plan is the lowest P with the largest margin, the least bad\n"
    "one when there is no zone. Exact, as the bands.\n";

constexpr std::string_view planFixed =
    "  --fixed PORT=P1:P2       the port whose frequency the plan chooses (out, lo or in), from\n"
    "                           P1 to P2 (P1 < P2)\n";

constexpr std::string_view planOptions =
    "  --sweep A:B              a range of the swept axis, A < B; again for more sweeps, up\n"
    "                           to 100\n"
    "  --guard G                the half width of the window around the wanted frequency, G >= 0\n"
    "  --passband L:H           a fixed filter on the spur's side that passes L to H, L < H\n"
    "  --format text|csv|json   text: the zones as a table and the best plan (default)\n"
    "  --output FILE            the margin against P as a 640x350 PNG, or as SVG for a .svg file\n"
    "  --font FILE              8x14 PSF font for the PNG's text\n";

struct PlanCommand {
    MixerOptions mixer;
    PlanInputs inputs;
    Format format = Format::text;
    std::optional<std::string> output;  // FILE.svg or FILE.png
    std::optional<std::string> fontPath;
    std::optional<LevelOptions> levels;
};

int runPlan(const PlanCommand& command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state = stateOfMixer(command.mixer, command.levels, err);
    if (!state) return exitStatus::usage;
    const MixerDescription mixer = describeMixer(*state);
    const Plan plan = solvePlan(mixer, command.inputs);
    if (command.output) {
        return writeDrawing(*command.output, planPlot(mixer, command.inputs, plan), command.fontPath, err);
    }
    switch (command.format) {
    case Format::csv: return writeStandardOutput(out, planCsv(plan), err);
    case Format::json: return writeStandardOutput(out, planJson(mixer, command.inputs, plan), err);
    case Format::text: break;
    }
    return writeStandardOutput(out, planText(mixer, command.inputs, plan), err);
}

// --fixed PORT=P1:P2 as the mixer's own --fixed PORT=P1, which describes the mixer (the plan reads
// only its case), and the range's text P1:P2.
std::pair<std::string, std::string> fixedRangeOf(const std::string& fixed) {
    const std::size_t equals = fixed.find('=');
    const std::size_t colon = fixed.find(':');
    if (equals == std::string::npos || colon == std::string::npos || fixed.find(':', colon + 1) != std::string::npos ||
        !fixedChoiceOfPort(fixed.substr(0, equals))) {
        throw UsageError{"--fixed", "must be out=P1:P2, lo=P1:P2 or in=P1:P2, not '" + fixed + "'"};
    }
    return {fixed.substr(0, colon), fixed.substr(equals + 1)};
}

class PlanOptions final : public GivenOptions {
public:
    explicit PlanOptions(CLI::App& app) {
        mixer_.addTo(app);
        // Each --sweep takes one A:B; given again, it adds a sweep.
        app.add_option("--sweep", sweeps_)->required()->allow_extra_args(false);
        app.add_option("--guard", guard_)->required();
        app.add_option("--passband", passband_);
        CLI::Option* output = app.add_option("--output", output_);
        CLI::Option* format = app.add_option("--format", format_);
        output->excludes(format);
        app.add_option("--font", font_);
    }

    CommandRunner checked() const override {
        PlanCommand p;
        MixerArguments mixer = mixer_;
        std::string range;
        std::tie(mixer.fixed, range) = fixedRangeOf(mixer_.fixed);
        p.mixer = mixer.options();
        p.inputs = planInputsOf(p.mixer, range, sweeps_, guard_, passband_);
        p.levels = mixer_.levels.options();
        if (output_) {
            requireValue("--output", output_);
            if (!hasExtension(*output_, ".png") && !hasExtension(*output_, ".svg")) {
                throw UsageError{"--output", "must name a .svg or .png file, not '" + *output_ + "'"};
            }
            p.output = output_;
        } else {
            p.format = formatOf("--format", format_.value_or("text"), true);
        }
        requireValue("--font", font_);
        p.fontPath = font_;
        return [p](std::FILE* out, std::FILE* err) { return runPlan(p, out, err); };
    }

private:
    MixerArguments mixer_;
    std::vector<std::string> sweeps_;
    std::string guard_;
    std::optional<std::string> passband_, output_, format_, font_;
};

}  // namespace

CommandEntry planCommandEntry() {
    return {"plan", commandHelp(planUsage, planOptions, planFixed), declareOptions<PlanOptions>};
}

}  // namespace mixchart
