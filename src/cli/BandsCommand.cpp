// mixchart bands: the spur-free bands of a sweep for a guard around the wanted frequency.
#include "cli/Commands.h"
#include "console/ProgramTermination.h"
#include "model/Bands.h"
#include "model/Mixer.h"
#include "output/Exports.h"
#include "platform/StandardOutput.h"

namespace mixchart {

namespace {

// What it is, and its options but the mixer's and the levels'.
constexpr std::string_view bandsAbout =
    "The spur-free bands of the swept axis A to B: where no product's spur frequency (above zero;\n"
    "the wanted product itself aside) lies within +-G of the wanted frequency, nor from L to H\n"
    "with --passband, and no birdie, an LO harmonic that reaches the output whatever the input,\n"
    "lies within +-G of the output. The guard moves with the wanted frequency; the passband is a\n"
    "fixed filter. With --limit a product counts where its level after the filter (a --mask or\n"
    "the --passband; none in the window) reaches the limit. Exact: each number is taken as its\n"
    "decimal text, and each end is the double nearest to the exact answer.\n";

constexpr OptionSpec formatOption{"--format", "text|csv|json",
                                  "text: a band a line, FROM TO (default); csv: from,to,width"};

// Filled by checked() while the command line is read and used by runBands() later. The level and
// decibel options are only carried here: they are resolved at the run, where a failure can be
// reported on err.
struct BandsCommand {
    MixerOptions mixer;
    BandInputs inputs;
    Format format = Format::text;
    std::optional<LevelOptions> levels;
    std::optional<DecibelOptions> decibels;
};

// Takes the command by value because decibelsOf() is handed inputs.decibels to fill in, and the
// copy held by the runner's lambda is const. Both early returns come before anything is written to
// out.
int runBands(BandsCommand command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state = stateOfMixer(command.mixer, command.levels, err);
    if (!state) return exitStatus::usage;
    // Has to come before spurFreeBands(), which reads the same inputs.
    if (!decibelsOf(command.decibels, command.inputs.decibels, err)) return exitStatus::usage;
    const MixerDescription mixer = describeMixer(*state);
    const std::vector<Band> bands = spurFreeBands(mixer, command.inputs);
    switch (command.format) {
    case Format::csv: return writeStandardOutput(out, bandsCsv(bands), err);
    case Format::json: return writeStandardOutput(out, bandsJson(mixer, command.inputs, bands), err);
    // Text leaves the switch, so the function ends in a return whatever value format holds.
    case Format::text: break;
    }
    return writeStandardOutput(out, bandsText(bands), err);
}

class BandsOptions final : public GivenOptions {
public:
    // Parsing stores the values in these members after the constructor has returned, so the object
    // must stay at its address until checked() has run.
    explicit BandsOptions(CLI::App& app) {
        mixer_.addTo(app);
        declare(app, sweepOption, sweep_);
        declare(app, guardOption, guard_);
        declare(app, passbandOption, passband_);
        declare(app, formatOption, format_);
        decibels_.addTo(app);
    }

    // A UsageError thrown here reaches parseDeclaring(), which turns it into the error text, so no
    // runner exists for a bad command line.
    CommandRunner checked() const override {
        BandsCommand b;
        b.mixer = mixer_.options();
        // Needs b.mixer set already. The sweep and the guard go in as typed, since the bands are
        // computed from the decimal text.
        b.inputs = bandInputsOf(b.mixer, sweep_, guard_, passband_);
        b.format = formatOf(nameOf(formatOption), format_, true);
        b.levels = mixer_.levels.options();
        b.decibels = decibels_.options(passband_ ? 1 : 0, 1);
        // Captures b by value: the runner is called after this object and the parser are gone.
        return [b](std::FILE* out, std::FILE* err) { return runBands(b, out, err); };
    }

private:
    MixerArguments mixer_;
    std::string sweep_, guard_, format_ = "text";
    std::optional<std::string> passband_;
    DecibelArguments decibels_;
};

}  // namespace

CommandEntry bandsCommandEntry() {
    // Separate from the declarations in the BandsOptions constructor: an option added to one must
    // be added to the other.
    const std::vector<OptionSpec> options =
        withMixerInDecibels({sweepOption, guardOption, passbandOption, formatOption});
    return {"bands", "the spur-free bands of the sweep A to B for a guard of +-G, exactly", options, bandsAbout,
            declareOptions<BandsOptions>};
}

}  // namespace mixchart
