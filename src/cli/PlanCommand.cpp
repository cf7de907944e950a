// mixchart plan: which fixed frequency to choose, from a range, for one or more sweeps at once.
#include <algorithm>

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

// What it is, and its options but the mixer's and the levels'.
constexpr std::string_view planAbout =
    "Which fixed frequency to choose: the frequency of the fixed port is the unknown P from P1 to\n"
    "P2, and each sweep is swept as the bands sweep it, all with the same P. The zones are the\n"
    "ranges of P where no product counts in any sweep, each with its largest margin and the\n"
    "products that close it; the best plan is a P with the largest margin (the middle of a flat\n"
    "top), the least bad one when there is no zone. With --limit the margins are in dB: a\n"
    "product's level after the filter (a --mask or the --passband) against the limit. Exact, as\n"
    "the bands.\n";

constexpr OptionSpec sweepsOption{"--sweep", "A:B",
                                  "a range of the swept axis, A < B; again for more sweeps, up\nto 100", true, true};
constexpr OptionSpec passbandsOption{"--passband", "L:H",
                                     "a fixed filter on the spur's side that passes L to H, L < H; once\nfor every "
                                     "sweep, or once per sweep in their order",
                                     false, true};
constexpr OptionSpec formatOption{"--format", "text|csv|json",
                                  "text: the zones as a table and the best plan (default without\n--output)"};
constexpr OptionSpec outputOption{"--output", "FILE.png|FILE.svg",
                                  "the margin against P as a 640x350 PNG, or as SVG for a .svg file"};

// The checked command, held by value so that it can be run after the parsed options are gone. The
// mask files are not read yet: inputs.decibels is filled by runPlan.
struct PlanCommand {
    MixerOptions mixer;
    PlanInputs inputs;
    Picture picture;  // the margin plot to a file, the answer to standard output, or both
    std::optional<LevelOptions> levels;
    std::optional<DecibelOptions> decibels;
};

// Takes its own copy of the command because decibelsOf writes the loaded masks into the inputs.
// The level and mask files are loaded before anything is computed or written, so a bad file ends
// the run as a usage error with no partial output.
int runPlan(PlanCommand command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state = stateOfMixer(command.mixer, command.levels, err);
    if (!state) return exitStatus::usage;
    if (!decibelsOf(command.decibels, command.inputs.decibels, err)) return exitStatus::usage;
    const MixerDescription mixer = describeMixer(*state);
    // Equal ends mean that a single frequency was given, so the plan is checked rather than
    // solved. planInputsOf refuses a written range whose ends are equal, so this case has no other
    // source.
    if (command.inputs.fixedMin == command.inputs.fixedMax) {
        const PlanCheck check = checkPlan(mixer, command.inputs);
        // The format is set here: PlanOptions::checked refuses --output with a single frequency,
        // and without --output PictureArguments::checked falls back to text.
        switch (*command.picture.format) {
        case Format::csv: return writeStandardOutput(out, checkCsv(check), err);
        case Format::json: return writeStandardOutput(out, checkJson(mixer, command.inputs, check), err);
        case Format::text: break;
        }
        return writeStandardOutput(out, checkText(mixer, command.inputs, check), err);
    }
    const Plan plan = solvePlan(mixer, command.inputs);
    const Picture& picture = command.picture;
    if (picture.output) {
        // The plot is written before the answer, so when it fails nothing goes to standard output
        // and its status ends the run.
        if (const int status =
                writeDrawing(*picture.output, planPlot(mixer, command.inputs, plan), picture.fontPath, err);
            status != exitStatus::normal) {
            return status;
        }
    }
    // Only --output was given, so the plot is the whole answer.
    if (!picture.format) return exitStatus::normal;
    switch (*picture.format) {
    case Format::csv: return writeStandardOutput(out, planCsv(plan), err);
    case Format::json: return writeStandardOutput(out, planJson(mixer, command.inputs, plan), err);
    case Format::text: break;
    }
    return writeStandardOutput(out, planText(mixer, command.inputs, plan), err);
}

// --fixed PORT=P1:P2 (or PORT=P) as the mixer's own --fixed PORT=P1, which describes the mixer
// (the plan reads only its case), and the range's text P1:P2 (or P).
std::pair<std::string, std::string> fixedRangeOf(const std::string& fixed) {
    // For "lo=100:200" the '=' is at 2 and the ':' at 6, which gives "lo=100" and "100:200". For
    // "lo=100" both results carry the same number: "lo=100" and "100".
    const std::size_t equals = fixed.find('=');
    const std::size_t colon = fixed.find(':');
    if (equals == std::string::npos ||
        (colon != std::string::npos && fixed.find(':', colon + 1) != std::string::npos) ||
        !fixedChoiceOfPort(fixed.substr(0, equals))) {
        throw UsageError{nameOf(fixedRangeOption),
                         "must be out=P1:P2, lo=P1:P2 or in=P1:P2 (or PORT=P), not '" + fixed + "'"};
    }
    // Without a colon the position is npos, the largest size, so the minimum takes the whole text.
    return {fixed.substr(0, std::min(colon, fixed.size())), fixed.substr(equals + 1)};
}

// Holds the option texts as given. CLI11 writes into these members while it parses, so the object
// must stay in place until then; checked() turns them into a command afterwards.
class PlanOptions final : public GivenOptions {
public:
    explicit PlanOptions(CLI::App& app) {
        mixer_.addTo(app, fixedRangeOption);
        declare(app, sweepsOption, sweeps_);
        declare(app, guardOption, guard_);
        declare(app, passbandsOption, passbands_);
        picture_.addTo(app, outputOption, formatOption);
        decibels_.addTo(app);
    }

    CommandRunner checked() const override {
        PlanCommand p;
        // Works on a copy, since MixerArguments::options() understands only one frequency after
        // the '='. The copy gets PORT=P1, while the full range goes to planInputsOf as text.
        MixerArguments mixer = mixer_;
        std::string range;
        std::tie(mixer.fixed, range) = fixedRangeOf(mixer_.fixed);
        p.mixer = mixer.options();
        p.inputs = planInputsOf(p.mixer, range, sweeps_, guard_, passbands_);
        p.levels = mixer_.levels.options();
        // The numbers of passbands and sweeps are needed to refuse a mask next to a passband and
        // to match several masks to the sweeps.
        p.decibels = decibels_.options(passbands_.size(), sweeps_.size());
        p.picture = picture_.checked(true, Format::text);
        if (p.inputs.fixedMin == p.inputs.fixedMax && p.picture.output) {
            throw UsageError{nameOf(outputOption), "plots a range of P: give --fixed PORT=P1:P2"};
        }
        // The command is captured by value, so the runner does not refer back to this object.
        return [p](std::FILE* out, std::FILE* err) { return runPlan(p, out, err); };
    }

private:
    MixerArguments mixer_;
    std::vector<std::string> sweeps_;
    std::string guard_;
    std::vector<std::string> passbands_;
    PictureArguments picture_;
    DecibelArguments decibels_;
};

}  // namespace

CommandEntry planCommandEntry() {
    // The mixer's options come first, which is where synopsisOf looks for them, with the range
    // form of the fixed frequency in place of the single one.
    const std::vector<OptionSpec> options = withMixerInDecibels(
        {sweepsOption, guardOption, passbandsOption, formatOption, outputOption, fontOption}, fixedRangeOption);
    return {"plan", "which fixed frequency from P1 to P2 keeps the sweeps spur-free, exactly", options, planAbout,
            declareOptions<PlanOptions>};
}

}  // namespace mixchart
