// The dual-conversion plan: which fixed frequency of stage 1 (P, its IF1 or LO1) and of stage 2
// (Q, its IF2 or LO2) to choose together. A plan is a point (P, Q) of [P1, P2] x [Q1, Q2] at which
// every frequency of the wanted chain is above zero at every F of every sweep. A tuple
// (N1, M1; N2, M2) counts at a plan as DualRules.h gives it; its margin is the larger of its
// margins at the swept side and at the IF1 node, and the margin at a plan the least over tuples,
// sweeps and F (+infinity where nothing can count).
//
// The zones are the maximal connected regions of plans where no tuple counts, as exact polygons
// with holes; each edge names the tuple, sweep and rule that makes it. Solved exactly: each
// tuple's rule in a sweep is a polyhedron in (F, P, Q, t), its shadow on the plane of plans a
// convex polygon; the zones are the plans' polygon without their union (exact Booleans), and the
// margin is piecewise linear on a subdivision of the plane, largest at a vertex of it. Never on a
// grid.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Bands.h"
#include "model/Decibels.h"
#include "model/DualRules.h"
#include "model/Exact.h"
#include "model/Mixer.h"
#include "model/PlaneGeometry.h"

namespace mixchart {

struct DualInputs {
    Rational pMin;  // P1
    Rational pMax;  // P2
    Rational qMin;  // Q1
    Rational qMax;  // Q2
    std::vector<std::pair<Rational, Rational>> sweeps;
    Rational guard;
    std::optional<Passband> passband;      // the swept side's filter of every sweep
    std::vector<Passband> passbands = {};  // or one a sweep, in its order
    std::optional<Rational> if1Window = std::nullopt;
    std::optional<Passband> if1Passband = std::nullopt;
    // Each stage's orders, exactly as given.
    Rational minOrder1 = 2, maxOrder1 = 2, minOrder2 = 2, maxOrder2 = 2;
    // Margins in dB, its masks the swept side's; and the IF1 node's filter as a mask, with its
    // file as given.
    std::optional<DecibelInputs> decibels = std::nullopt;
    std::optional<Mask> if1Mask = std::nullopt;
    std::string if1MaskFile = {};

    std::optional<Passband> passbandOf(std::size_t sweep) const {
        if (!passbands.empty()) return passbands[sweep];
        return passband;
    }
};

// What ends a tuple's conflict: the swept side's window or passband, a birdie's window, or the
// IF1 node's filter.
enum class DualRule { window, passband, birdie, if1 };

const char* nameOf(DualRule rule);

// The tuple, its sweep (1-based) and its rule that make an edge, or that limit the margin.
struct DualLimit {
    exact::DualTuple tuple;
    int sweep = 0;
    DualRule rule = DualRule::window;

    bool operator==(const DualLimit& other) const {
        return tuple.first == other.tuple.first && tuple.second == other.tuple.second && sweep == other.sweep &&
               rule == other.rule;
    }
};

using DualPoint = geometry::Point;

// A ring starts at its lowest P, then lowest Q, vertex and is not closed; the edge i runs from
// vertex i to vertex i + 1 (the last back to the first).
using DualRing = geometry::Ring;

struct DualZone {
    std::vector<DualRing> rings;  // the outline (counter-clockwise), then the holes (clockwise)
    std::vector<std::vector<std::optional<DualLimit>>> edges;  // a list a ring, an entry an edge
    Rational area;
    // The largest margin over the zone and the plan that reaches it (the lowest P, then the lowest
    // Q); none for +infinity, at the lowest P, then Q, of the closure of where nothing can count.
    DualPoint at;
    std::optional<Rational> margin;
    bool open = false;  // only approached at `at`, where plans stop being admissible
};

// The wanted chain's frequencies at a plan over each sweep, each range low end first.
struct DualPorts {
    std::pair<Rational, Rational> input, lo1, if1, lo2, if2;
};

struct DualBest {
    DualPoint at;
    Rational margin;
    DualLimit limit;
    bool open = false;
    std::vector<DualPorts> ports = {};
};

// The whole answer: whether any plan is admissible, the admissible plans' polygon (none when
// there is none), the zones ordered by their first vertex, and the best plan: the largest margin
// over every plan (ties: the lowest P, then Q), the least bad when there is no zone; none when
// there is no plan or the margin is +infinity there.
struct DualPlan {
    std::optional<DualRing> admissible;
    std::vector<DualZone> zones;
    std::optional<DualBest> best;
};

// The most conflicts (each tuple's rules, or its pieces in dB, over each sweep) one dual plan
// takes: its memory grows by about 1 kB with each (orders 2 to 12 at each stage over two sweeps
// make some 380,000 and take 0.3 GB), and a receiver's question is far smaller.
inline constexpr std::size_t maxDualConflicts = 500000;

// Thrown by solveDual where the chain has more conflicts than that, before it is solved.
struct DualTooLarge {};

DualPlan solveDual(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs);

// The margin at one plan (P, Q), with the tuple that limits it; none for +infinity. For checking.
struct DualMargin {
    Rational margin;
    DualLimit limit;
};

std::optional<DualMargin> dualMarginAt(const MixerDescription& stage1, const MixerDescription& stage2,
                                       const DualInputs& inputs, const DualPoint& at);

// A tuple's level in dBc: each stage's from its table (or the unlisted level), 0 for its wanted
// pair, summed.
Rational dualLevelOf(const MixerDescription& stage1, const MixerDescription& stage2, const DecibelInputs& decibels,
                     const exact::DualTuple& tuple);

// Every tuple in enumeration order: those with N2 = 0 once, with stage 1's wanted pair, first;
// then stage 1's products, each with stage 2's. Each stage takes its set, orders and box, less the
// products below its floor, and its wanted pair always; the wanted tuple is left out.
std::vector<exact::DualTuple> dualTuplesOf(const MixerDescription& stage1, const MixerDescription& stage2,
                                           const DualInputs& inputs);

}  // namespace mixchart
