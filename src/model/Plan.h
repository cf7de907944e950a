// The plan: which fixed frequency to choose. The fixed frequency of the mixer's case is the
// unknown P in [P1, P2]; each sweep is a range of the swept frequency F, as the bands sweep it,
// and all share P. A product counts at (P, F) as it does for the bands (window, passband,
// birdie). A P at which a frequency of the wanted plan (input, LO or output) is at or below zero
// at some F of some sweep is no plan.
//
// The zones are the closures of the maximal intervals of admissible P where no product counts
// anywhere in any sweep, ascending; a zone of zero width is not listed. Each end inside (P1, P2)
// names the product that closes it there (its pair, the sweep from 1, the rule); the first in
// enumeration order, then sweep order, then rule order, when several do. An end where plans stop
// being admissible names none. Solved exactly: each product's conflict in a sweep is a convex
// region of the (F, P) plane, and its shadow on P is what it forbids; never by stepping P.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "model/Bands.h"
#include "model/ConflictRule.h"
#include "model/Exact.h"
#include "model/Mixer.h"

namespace mixchart {

struct PlanInputs {
    Rational fixedMin;  // P1
    Rational fixedMax;  // P2
    std::vector<std::pair<Rational, Rational>> sweeps;
    Rational guard;
    std::optional<Passband> passband;  // the filter of every sweep
    Rational minOrder;
    Rational maxOrder;
    std::vector<Passband> passbands = {};                  // or one filter per sweep, in its order
    std::optional<DecibelInputs> decibels = std::nullopt;  // margins in dB

    // The filter of the sweep (0-based), if any.
    std::optional<Passband> passbandOf(std::size_t sweep) const {
        if (!passbands.empty()) return passbands[sweep];
        return passband;
    }
};

// The product, its sweep and its rule that close a zone at one end, or that limit the margin.
struct ClosingProduct {
    SpurProduct product;
    int sweep = 0;  // 1-based, in the order given
    ConflictRule rule = ConflictRule::window;

    bool operator==(const ClosingProduct&) const = default;
};

struct PlanZone {
    Rational from;
    Rational to;
    std::optional<ClosingProduct> fromLimit;
    std::optional<ClosingProduct> toLimit;
    // The largest margin over the zone's plans and where it is, as the best's (PlanBest); none for
    // +infinity, at the lowest P of the closure of where nothing can count.
    Rational at = 0;
    std::optional<Rational> margin = std::nullopt;
    bool open = false;  // only approached at `at`, an end where plans stop

    bool operator==(const PlanZone&) const = default;
};

// The admissible P in [P1, P2]: an interval (its ends may be open where a frequency of the
// wanted plan reaches zero), or none.
struct PlanRange {
    Rational low;
    bool lowOpen = false;
    Rational high;
    bool highOpen = false;
};

// How far the products stay, at one P, from what they must avoid: the infimum over every sweep,
// every F of it and every product that is not the wanted one and not below the floor of the
// window's |offset| - guard and the passband's distance of Fx from [low, high] (both where
// Fx > 0), and the birdie's | |M*Flo| - |Fout| | - guard; with the product that reaches it (ties
// as for the zones' ends). None, for +infinity, when nothing can count. P is a plan, or an end of
// the admissible P (the LO and the output at or above zero over every sweep).
struct PlanMargin {
    Rational margin;
    ClosingProduct limit;
};

std::optional<PlanMargin> marginAt(const MixerDescription& mixer, const PlanInputs& inputs, const Rational& fixed);

// Where the margin is largest over the plans (its supremum over the admissible P), with that
// margin and the product that limits it: the middle of the lowest stretch where the margin holds
// it (a flat top); else the lowest plan that reaches it; else, where no plan reaches it but the
// margin tends to it towards an end where plans stop, that end, marked open, with the product
// that limits the margin towards it. The margin is never taken at a P that is no plan.
struct PlanBest {
    Rational at;
    PlanMargin margin;
    bool open = false;
    // The wanted plan's frequencies at `at` over each sweep, each range low end first.
    struct Ports {
        std::pair<Rational, Rational> input, lo, output;
    };
    std::vector<Ports> ports = {};
};

// One piece of the margin against P: linear over the open interval (from, to), with its limits at
// the ends; none for +infinity (nothing can count there).
struct PlanSegment {
    Rational from;
    Rational to;
    std::optional<Rational> fromMargin;
    std::optional<Rational> toMargin;
};

// The whole answer: the admissible P (none: no P in [P1, P2] is a plan), the zones with their
// largest margins, the best plan (none when there is no admissible P or the margin is +infinity
// there), and the margin over the admissible P as its exact pieces, ascending and end to end.
// Solved from each product's margin in each sweep, which is convex and piecewise linear in P
// (Fourier-Motzkin elimination of F), and their lower envelope; never by stepping P. In 128-bit
// checked rationals, and where those would overflow in GMP's.
struct Plan {
    std::optional<PlanRange> admissible;
    std::vector<PlanZone> zones;
    std::optional<PlanBest> best;
    std::vector<PlanSegment> margin;
};

Plan solvePlan(const MixerDescription& mixer, const PlanInputs& inputs);

// Which numbers solve the plan. `fastest`, the answer as solvePlan gives it: where the frequencies
// are whole numbers of a common scale within 2^50 (any decimals they have, up to that), whole
// 128-bit numbers whose bounds the code proves, and where the conflicts' numbers are beyond those
// bounds checked 128-bit rationals, and where those overflow GMP's rationals; `rationals`: GMP's
// throughout, every elimination and every merge; `wholeOnly`: the whole numbers for the conflicts, the zones and the
// margin's envelope, or no answer. Each that answers gives the same answer: for checking the fast paths.
enum class PlanNumbers { fastest, rationals, wholeOnly };

std::optional<Plan> solvePlanIn(PlanNumbers numbers, const MixerDescription& mixer, const PlanInputs& inputs);

// One product's rule that counts at a checked P in one sweep: where in F it counts (the closure)
// and the least margin it leaves.
struct PlanConflict {
    ClosingProduct product;
    Rational from;
    Rational to;
    Rational margin;
};

// One plan checked: P = P1 = P2 of the inputs. Whether it is a plan; then the margin at it with
// its limit (none: +infinity), the wanted plan's frequencies over each sweep, and every product
// that counts there, in enumeration, then sweep, then F order. Exact, as the plan.
struct PlanCheck {
    bool admissible = false;
    std::optional<PlanMargin> margin;
    std::vector<PlanBest::Ports> ports;
    std::vector<PlanConflict> conflicts;
};

PlanCheck checkPlan(const MixerDescription& mixer, const PlanInputs& inputs);

}  // namespace mixchart
