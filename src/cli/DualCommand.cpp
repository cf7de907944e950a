// mixchart dual: which fixed frequency of each of two mixers in a chain, chosen together.
#include <algorithm>
#include <stdexcept>

#include "cli/Commands.h"
#include "cli/MaskFile.h"
#include "console/ProgramTermination.h"
#include "model/ConversionTypes.h"
#include "model/DualPlan.h"
#include "model/Mixer.h"
#include "output/DualMap.h"
#include "output/Exports.h"
#include "platform/StandardOutput.h"

namespace mixchart {

namespace {

// commandHelp appends the options straight after this text without a line break of its own, so the
// last line has to end with one.
constexpr std::string_view dualAbout =
    "Which fixed frequencies to choose together in a chain of two mixers: stage 1 converts the\n"
    "swept input to IF1, stage 2 converts IF1 to the output IF2. Stage 1's fixed frequency (IF1 or\n"
    "LO1) is the unknown P from P1 to P2, stage 2's (IF2 or LO2) the unknown Q from Q1 to Q2. A\n"
    "tuple (N1, M1; N2, M2) of each stage's products counts where it passes both the swept side's\n"
    "filter (the window, or the passband) and the IF1 node's (--if1-window or --if1-passband). The\n"
    "zones are the regions of the plane of plans (P, Q) where no tuple counts in any sweep, exact\n"
    "polygons with holes, each edge named by the tuple that makes it; the best plan is the one with\n"
    "the largest margin. With --limit the margins are in dB: a tuple's level (both stages') after\n"
    "the swept side's filter and the IF1 node's (a --mask, an --if1-mask) against the limit. Exact,\n"
    "never on a grid.\n";

// Takes the place of the shared --fixed both where the option is declared and in the help list,
// because here the port carries a range instead of one frequency.
constexpr OptionSpec fixedOption1{"--fixed", "out=P1:P2|lo=P1:P2",
                                  "stage 1's fixed port (out: IF1, lo: LO1) and its range, P1 < P2", true};
constexpr OptionSpec typeOption2{"--type2", "1..5", "stage 2's conversion type, numbered as --type's", true};
constexpr OptionSpec fixedOption2{"--fixed2", "out=Q1:Q2|lo=Q1:Q2",
                                  "stage 2's fixed port (out: IF2, lo: LO2) and its range, Q1 < Q2;\nits input "
                                  "is stage 1's output",
                                  true};
constexpr OptionSpec ordersOption2{"--orders2", "MIN:MAX", "stage 2's spur orders, as --orders", true};
constexpr OptionSpec boxOption2{"--box2", "N:M", "also |N2| <= N and |M2| <= M"};
constexpr OptionSpec levelsOption2{"--levels2", "FILE", "stage 2's spur levels, as --levels (for --floor and --limit)"};
constexpr OptionSpec sweepsOption{"--sweep", "A:B",
                                  "a range of stage 1's input, A < B; again for more sweeps, up to\n100", true, true};
constexpr OptionSpec passbandsOption{"--passband", "L:H",
                                     "a fixed filter on the swept side that passes L to H, L < H; once\nfor every "
                                     "sweep, or once per sweep in their order",
                                     false, true};
constexpr OptionSpec if1WindowOption{"--if1-window", "W",
                                     "the IF1 filter as a window of W about the wanted IF1, W >= 0"};
constexpr OptionSpec if1PassbandOption{"--if1-passband", "L1:H1",
                                       "the IF1 filter as a fixed passband from L1 to H1, L1 < H1"};
constexpr OptionSpec if1MaskOption{"--if1-mask", "FILE",
                                   "the IF1 filter as a mask, as --mask's files, relative to the\nwanted IF1 (with "
                                   "--limit)"};
constexpr OptionSpec formatOption{"--format", "text|csv|json",
                                  "text: the zones as a table and the best plan (default without\n--output)"};
constexpr OptionSpec outputOption{"--output", "FILE.png|FILE.svg",
                                  "the map of the plane of plans as a 640x350 PNG, or as SVG for a\n.svg file"};

// Stage 2 has its own options for just these four; the products, the drive and the floor are given
// once and serve both stages.
const StageOptionSpecs stage2Specs{typeOption2, fixedOption2, ordersOption2, boxOption2};

// What checked() hands to runDual. `inputs` is filled in two steps: the numbers and the IF1 mask's
// path while checking, then the margins and the mask's contents when the command runs, so a bad
// mask file is reported at run time and not as a UsageError.
struct DualCommand {
    MixerOptions stage1, stage2;
    std::optional<LevelOptions> levels1, levels2;
    std::optional<DecibelOptions> decibels;
    DualInputs inputs;
    Picture picture;  // the map to a file, the answer to standard output, or both
};

// Loads both stages, solves, then writes the map and the answer. `command` is taken by value
// because the margins and the IF1 mask are loaded into it, which leaves the runner's own copy as
// it was checked. Every failure up to the solving returns the usage status before any output is
// written.
int runDual(DualCommand command, std::FILE* out, std::FILE* err) {
    const std::optional<ProgramState> state1 = stateOfMixer(command.stage1, command.levels1, err);
    if (!state1) return exitStatus::usage;
    const std::optional<ProgramState> state2 = stateOfMixer(command.stage2, command.levels2, err);
    if (!state2) return exitStatus::usage;
    DualInputs& inputs = command.inputs;
    if (!decibelsOf(command.decibels, inputs.decibels, err)) return exitStatus::usage;
    if (!inputs.if1MaskFile.empty()) {
        std::string error;
        // Reading `decibels->unit` relies on checked(), which refuses --if1-mask without --limit:
        // a mask path here means that the decibel options are present. An empty path means that no
        // IF1 mask was given.
        if (!loadMask(inputs.if1MaskFile, command.decibels->unit, inputs.if1Mask.emplace(), error)) {
            std::fprintf(err, "mixchart: %s\n", error.c_str());
            return exitStatus::usage;
        }
    }
    const MixerDescription stage1 = describeMixer(*state1), stage2 = describeMixer(*state2);
    DualPlan plan;
    try {
        plan = solveDual(stage1, stage2, inputs);
    } catch (const DualTooLarge&) {
        std::fprintf(err,
                     "mixchart: the chain has more than %zu conflicts (each tuple's rules over each sweep, "
                     "and in dB each mask cell's), more than one dual plan takes: lower --orders or --orders2, "
                     "give --box or --box2, or fewer sweeps or mask points\n",
                     maxDualConflicts);
        return exitStatus::usage;
    } catch (const std::runtime_error& failure) {
        std::fprintf(err, "mixchart: %s\n", failure.what());
        return exitStatus::usage;
    }
    const Picture& picture = command.picture;
    // The map goes first, and a failure to write it returns at once, so standard output gets the
    // answer only after the file is complete. With a file and no format, the command ends without
    // printing anything.
    if (picture.output) {
        if (const int status =
                writeDrawing(*picture.output, dualMap(stage1, stage2, inputs, plan), picture.fontPath, err);
            status != exitStatus::normal) {
            return status;
        }
    }
    if (!picture.format) return exitStatus::normal;
    switch (*picture.format) {
    case Format::csv: return writeStandardOutput(out, dualCsv(plan), err);
    case Format::json: return writeStandardOutput(out, dualJson(stage1, stage2, inputs, plan), err);
    case Format::text: break;
    }
    return writeStandardOutput(out, dualText(stage1, stage2, inputs, plan), err);
}

// A stage's range of its fixed frequency, exactly and as given.
struct StageRange {
    // The ends are exact so that comparing them involves no rounding. The text is kept as well
    // because planInputsOf reads stage 1's range from text: --fixed out=100:200 gives low 100,
    // high 200 and text "100:200".
    Rational low, high;
    std::string text;
};

// What a stage's range and its refusal of in= are called.
struct StageNames {
    std::string_view low, high;
    std::string_view notIn;  // why its input is no fixed port
};
constexpr StageNames stage1Names{"P1", "P2", "in is the swept input"};
constexpr StageNames stage2Names{"Q1", "Q2", "stage 2's input is stage 1's output"};

// PORT=LOW:HIGH of a stage's --fixed: out or lo, LOW < HIGH exactly; the mixer's own --fixed
// becomes PORT=LOW, which describes it (only its case is read).
StageRange stageRangeOf(const OptionSpec& option, MixerArguments& mixer, const StageNames& names) {
    const std::string name = nameOf(option), fixed = mixer.fixed;
    const std::string range = std::string(names.low) + ':' + std::string(names.high);
    const std::size_t equals = fixed.find('=');
    // Without an '=' the port is the whole text, so a bare "in" gets the same specific refusal as
    // "in=5:6". A bare "out" does match a port name, which is why the missing '=' is tested
    // separately below.
    const std::string port = fixed.substr(0, std::min(equals, fixed.size()));
    if (port == "in") throw UsageError{name, std::string(names.notIn) + ": give out=" + range + " or lo=" + range};
    if (equals == std::string::npos || (port != "out" && port != "lo")) {
        throw UsageError{name, "must be out=" + range + " or lo=" + range + ", not '" + fixed + "'"};
    }
    const std::string given = fixed.substr(equals + 1);
    if (given.find(':') == std::string::npos) {
        throw UsageError{name, "must be a range " + range + ", not '" + given + "'"};
    }
    const std::pair<Rational, Rational> ends = exactRangeOf(name, given);
    // Equal ends are refused too: 100:100 would leave the unknown no room to vary.
    if (!(ends.first < ends.second)) {
        throw UsageError{name, "must be " + range + " with " + std::string(names.low) + " < " +
                                   std::string(names.high) + ", not " + given};
    }
    mixer.fixed = port + '=' + given.substr(0, given.find(':'));
    return {ends.first, ends.second, given};
}

// Holds the raw arguments: the constructor ties each option to a field, parsing fills the fields,
// and checked() reads them. The object must therefore stay in place from declaration until
// checking, which its unique_ptr ensures.
class DualOptions final : public GivenOptions {
public:
    explicit DualOptions(CLI::App& app) {
        mixer1_.addTo(app, fixedOption1);
        mixer2_.addStageTo(app, stage2Specs);
        declare(app, levelsOption2, levels2_);
        declare(app, sweepsOption, sweeps_);
        declare(app, guardOption, guard_);
        declare(app, passbandsOption, passbands_);
        declare(app, if1WindowOption, if1Window_);
        declare(app, if1PassbandOption, if1Passband_);
        declare(app, if1MaskOption, if1Mask_);
        picture_.addTo(app, outputOption, formatOption);
        decibels_.addTo(app);
    }

    CommandRunner checked() const override {
        DualCommand d;
        // Works on copies, because checked() is const and stageRangeOf rewrites the fixed port.
        // Stage 2 has no products option, so it takes stage 1's choice, and this must happen
        // before mixer2.options() reads it.
        MixerArguments mixer1 = mixer1_, mixer2 = mixer2_;
        mixer2.products = mixer1.products;
        const StageRange p = stageRangeOf(fixedOption1, mixer1, stage1Names);
        const StageRange q = stageRangeOf(fixedOption2, mixer2, stage2Names);
        d.stage1 = mixer1.options();
        d.stage2 = mixer2.options();
        // The plan's own checks of the sweeps, the guard and the passbands, on stage 1's range.
        const PlanInputs plan = planInputsOf(d.stage1, p.text, sweeps_, guard_, passbands_);
        DualInputs& in = d.inputs;
        in.pMin = p.low;
        in.pMax = p.high;
        in.qMin = q.low;
        in.qMax = q.high;
        in.sweeps = plan.sweeps;
        in.guard = plan.guard;
        in.passband = plan.passband;
        in.passbands = plan.passbands;
        in.minOrder1 = plan.minOrder;
        in.maxOrder1 = plan.maxOrder;
        // planInputsOf sees only stage 1, so stage 2's orders are read here, from their text to
        // keep them exact.
        in.minOrder2 = exactOf(nameOf(ordersOption2), d.stage2.minOrderText);
        in.maxOrder2 = exactOf(nameOf(ordersOption2), d.stage2.maxOrderText);
        // The IF1 node takes one filter: a window, a passband or a mask. Once this pair is
        // excluded, at most one of the two is set, so the mask's message below can name the one
        // that clashes. These conflicts are reported before the window's or passband's numbers are
        // read.
        if (if1Window_ && if1Passband_) {
            throw UsageError{nameOf(if1PassbandOption), "the IF1 filter is given twice: not with --if1-window"};
        }
        if (if1Mask_) {
            if (if1Window_ || if1Passband_) {
                throw UsageError{nameOf(if1MaskOption), std::string("the IF1 filter is given twice: not with ") +
                                                            (if1Window_ ? "--if1-window" : "--if1-passband")};
            }
            requireValue(nameOf(if1MaskOption), if1Mask_);
            in.if1MaskFile = *if1Mask_;
        }
        d.decibels = decibels_.options(passbands_.size(), sweeps_.size());
        // runDual depends on this check when it takes the mask's unit from the decibel options.
        if (if1Mask_ && !d.decibels) throw UsageError{nameOf(if1MaskOption), "only with --limit"};
        if (if1Window_) {
            requireValue(nameOf(if1WindowOption), if1Window_);
            const Rational w = exactOf(nameOf(if1WindowOption), *if1Window_);
            // A window of 0 is accepted, unlike a passband of no width, which the strict
            // comparison below refuses.
            if (w < 0) throw UsageError{nameOf(if1WindowOption), "must be 0 or more, not " + *if1Window_};
            in.if1Window = w;
        }
        if (if1Passband_) {
            const auto [low, high] = exactRangeOf(nameOf(if1PassbandOption), *if1Passband_);
            if (!(low < high)) {
                throw UsageError{nameOf(if1PassbandOption), "must be L1:H1 with L1 < H1, not " + *if1Passband_};
            }
            in.if1Passband = Passband{low, high};
        }
        // One level table a stage; the drive and the floor are both stages'.
        LevelArguments levels = mixer1_.levels;
        // With only --levels2 its path is lent to the shared arguments, so that the drive and the
        // floor are still read together with a file. Stage 1 then stays without levels, because
        // the test below looks at the original --levels and not at this borrowed path.
        if (!levels.path && levels2_) levels.path = *levels2_;
        const std::optional<LevelOptions> shared = levels.options();
        if (shared) {
            LevelOptions options = *shared;
            // With --levels a and --levels2 b, stage 1 gets a and stage 2 gets b, with all other
            // settings equal. With --levels alone, stage 2 has no level file.
            if (mixer1_.levels.path) d.levels1 = options;
            if (levels2_) {
                requireValue(nameOf(levelsOption2), levels2_);
                options.path = *levels2_;
                d.levels2 = options;
            }
        }
        d.picture = picture_.checked(true, Format::text);
        // The lambda owns a copy of the whole command, so it can run after these options are gone,
        // and more than once from the same checked values.
        return [d](std::FILE* out, std::FILE* err) { return runDual(d, out, err); };
    }

private:
    MixerArguments mixer1_, mixer2_;
    std::optional<std::string> levels2_;
    std::vector<std::string> sweeps_;
    std::string guard_;
    std::vector<std::string> passbands_;
    std::optional<std::string> if1Window_, if1Passband_, if1Mask_;
    PictureArguments picture_;
    DecibelArguments decibels_;
};

}  // namespace

// This list feeds the synopsis and the help, while the constructor of DualOptions declares what is
// parsed: a new option has to be added in both places. Stage 1's mixer and decibel options are
// merged in by withMixerInDecibels.
CommandEntry dualCommandEntry() {
    std::vector<OptionSpec> options = withMixerInDecibels(
        {typeOption2, fixedOption2, ordersOption2, boxOption2, sweepsOption, guardOption, passbandsOption,
         if1WindowOption, if1PassbandOption, if1MaskOption, formatOption, outputOption, fontOption},
        fixedOption1);
    // Puts --levels2 directly behind --levels, found by name so that the merged list may change
    // its order. --levels must be in that list: the + 1 steps past the entry found, and the end of
    // the list has nothing to step past.
    options.insert(
        std::find_if(options.begin(), options.end(), [](const OptionSpec& o) { return o.name == levelsOption.name; }) +
            1,
        levelsOption2);
    return {"dual", "which fixed frequencies of two mixers in a chain keep the sweeps spur-free, exactly", options,
            dualAbout, declareOptions<DualOptions>};
}

}  // namespace mixchart
