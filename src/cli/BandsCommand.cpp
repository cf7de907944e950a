// mixchart bands: the spur-free bands of a sweep for a guard around the wanted frequency.
#include "cli/Commands.h"
#include "console/ProgramTermination.h"
#include "model/Bands.h"
#include "model/Mixer.h"
#include "output/Exports.h"
#include "platform/StandardOutput.h"

namespace mixchart {

namespace {

// Its usage and what it is; its own options, after the mixer's.
constexpr std::string_view bandsUsage =
    "usage: mixchart bands MIXER --sweep A:B --guard G [--passband L:H] [--format text|csv|json]\n"
    "                      [LEVELS]\n"
    "\n"
    "The spur-free bands of the swept axis A to B: where no product's spur frequency (above zero;\n"
    "the wanted product itself aside) lies within +-G of the wanted frequency, nor from L to H\n"
    "with --passband, and no birdie, an LO harmonic that reaches the output whatever the input,\n"
    "lies within +-G of the output. The guard moves with the wanted frequency; the passband is a\n"
    "fixed filter. Exact: each number is taken as its decimal text, and each end is the double\n"
    "nearest to the exact answer.\n";

constexpr std::string_view bandsOptions =
    "  --sweep A:B              the swept axis, A < B\n"
    "  --guard G                the half width of the window around the wanted frequency, G >= 0\n"
    "  --passband L:H           a fixed filter on the spur's side that passes L to H, L < H\n"
    "  --format text|csv|json   text: a band a line, FROM TO (default); csv: from,to,width\n";

struct BandsCommand {
    MixerOptions mixer;
    BandInputs inputs;
    Format format = Format::text;
    std::optional<LevelOptions> levels;
};

int runBands(const BandsCommand& command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state = stateOfMixer(command.mixer, command.levels, err);
    if (!state) return exitStatus::usage;
    const MixerDescription mixer = describeMixer(*state);
    const std::vector<Band> bands = spurFreeBands(mixer, command.inputs);
    switch (command.format) {
    case Format::csv: return writeStandardOutput(out, bandsCsv(bands), err);
    case Format::json: return writeStandardOutput(out, bandsJson(mixer, command.inputs, bands), err);
    case Format::text: break;
    }
    return writeStandardOutput(out, bandsText(bands), err);
}

class BandsOptions final : public GivenOptions {
public:
    explicit BandsOptions(CLI::App& app) {
        mixer_.addTo(app);
        app.add_option("--sweep", sweep_)->required();
        app.add_option("--guard", guard_)->required();
        app.add_option("--passband", passband_);
        app.add_option("--format", format_);
    }

    CommandRunner checked() const override {
        BandsCommand b;
        b.mixer = mixer_.options();
        b.inputs = bandInputsOf(b.mixer, sweep_, guard_, passband_);
        b.format = formatOf("--format", format_, true);
        b.levels = mixer_.levels.options();
        return [b](std::FILE* out, std::FILE* err) { return runBands(b, out, err); };
    }

private:
    MixerArguments mixer_;
    std::string sweep_, guard_, format_ = "text";
    std::optional<std::string> passband_;
};

}  // namespace

CommandEntry bandsCommandEntry() {
    return {"bands", commandHelp(bandsUsage, bandsOptions), declareOptions<BandsOptions>};
}

}  // namespace mixchart
