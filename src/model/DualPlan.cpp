#include "model/DualPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

#include "model/Decibels.h"
#include "model/DualConflicts.h"
#include "model/ExactForms.h"
#include "model/Levels.h"
#include "model/PlaneGeometry.h"

namespace mixchart {

const char* nameOf(DualRule rule) {
    switch (rule) {
    case DualRule::window: return "window";
    case DualRule::passband: return "passband";
    case DualRule::birdie: return "birdie";
    case DualRule::if1: return "if1";
    }
    return "";
}

namespace {

using exact::Checked;
using exact::converted;
using exact::DualConflict;
using exact::DualTuple;
using exact::Overflow;
using exact::rationalOf;
using geometry::Point;
using geometry::PolygonWithHoles;
using geometry::Ring;

using HalfPlane = Condition<Rational, 2>;

// The inputs in the computation's own numbers.
template <typename Number>
struct Setup {
    exact::WantedChain<Number> chain;
    std::vector<std::pair<Number, Number>> sweeps;
    std::vector<exact::DualLimits<Number>> limits;  // of each sweep
    // The ranges of P and Q; in dB, its inputs and the stages whose tables give the levels.
    std::pair<Number, Number> p = {}, q = {};
    const DecibelInputs* decibels = nullptr;
    const MixerDescription* stage1 = nullptr;
    const MixerDescription* stage2 = nullptr;
};

template <typename Number>
std::pair<Number, Number> pairIn(const Rational& low, const Rational& high) {
    return {converted<Number>(low), converted<Number>(high)};
}

template <typename Number>
std::shared_ptr<const exact::MaskCells<Number>> maskCellsIn(const Mask& mask) {
    return std::make_shared<const exact::MaskCells<Number>>(exact::maskCellsOf<Number>(mask));
}

template <typename Number>
Setup<Number> setupOf(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs) {
    Setup<Number> setup{exact::WantedChain<Number>::of(stage1, stage2), {}, {}};
    exact::NodeFilter<Number> node;
    if (inputs.if1Window) node.window = converted<Number>(*inputs.if1Window);
    if (inputs.if1Passband) node.passband = pairIn<Number>(inputs.if1Passband->low, inputs.if1Passband->high);
    std::vector<std::shared_ptr<const exact::MaskCells<Number>>> masks;
    setup.p = pairIn<Number>(inputs.pMin, inputs.pMax);
    setup.q = pairIn<Number>(inputs.qMin, inputs.qMax);
    if (inputs.decibels) {
        setup.decibels = &*inputs.decibels;
        setup.stage1 = &stage1;
        setup.stage2 = &stage2;
        if (inputs.if1Mask) node.mask = maskCellsIn<Number>(*inputs.if1Mask);
        for (const Mask& mask : inputs.decibels->masks) masks.push_back(maskCellsIn<Number>(mask));
    }
    for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
        setup.sweeps.push_back(pairIn<Number>(inputs.sweeps[s].first, inputs.sweeps[s].second));
        exact::DualLimits<Number>& limits =
            setup.limits.emplace_back(exact::DualLimits<Number>{converted<Number>(inputs.guard), std::nullopt, node});
        if (const std::optional<Passband> passband = inputs.passbandOf(s)) {
            limits.passband = pairIn<Number>(passband->low, passband->high);
        }
        if (!masks.empty()) limits.mask = masks[masks.size() == 1 ? 0 : s];
    }
    return setup;
}

// A stage's level of its product in dB: its table's, or the unlisted level; 0 for its wanted pair.
Rational stageLevelOf(const MixerDescription& stage, const DecibelInputs& decibels, SpurProduct product) {
    if (product == exact::WantedPlan<Rational>::of(stage).product()) return 0;
    return decibelLevelOf(stage, decibels, product);
}

// Each of the tuple's rules in the sweep (in dB, its pieces) as visit(rule, conditions, part),
// against the given limits.
template <typename Number, typename Visit>
void forEachPieceOf(const Setup<Number>& setup, DualTuple tuple, std::size_t sweep,
                    const exact::DualLimits<Number>& limits, Visit&& visit) {
    if (!setup.decibels) {
        exact::forEachDualRule(setup.chain, tuple, setup.sweeps[sweep], limits, visit);
        return;
    }
    const DecibelInputs& decibels = *setup.decibels;
    const Rational base = decibels.limit - dualLevelOf(*setup.stage1, *setup.stage2, decibels, tuple);
    exact::forEachDualPiece(setup.chain, tuple, setup.sweeps[sweep], limits,
                            exact::DualDecibels<Number>{converted<Number>(base), setup.p, setup.q}, visit);
}

// One stage's products in its order, with its wanted pair where the set leaves it out.
std::vector<SpurProduct> stageProducts(const MixerDescription& stage, const Rational& minOrder,
                                       const Rational& maxOrder) {
    const SpurProduct wanted = exact::WantedPlan<Rational>::of(stage).product();
    const exact::WholeOrders orders = exact::wholeOrdersOf(minOrder, maxOrder);
    std::vector<SpurProduct> products;
    forEachProduct(stage.products, orders.min, orders.max, stage.box, [&](SpurProduct product) {
        if (product != wanted && stage.levels && belowFloor(*stage.levels, product)) return;
        products.push_back(product);
    });
    if (std::find(products.begin(), products.end(), wanted) == products.end()) {
        const auto later = [&](SpurProduct p) { return p.n > wanted.n || (p.n == wanted.n && p.m > wanted.m); };
        products.insert(std::find_if(products.begin(), products.end(), later), wanted);
    }
    return products;
}

// The rule a conflict's piece is named by.
DualRule ruleOf(ConflictRule rule) {
    switch (rule) {
    case ConflictRule::window: return DualRule::window;
    case ConflictRule::passband: return DualRule::passband;
    case ConflictRule::birdie: return DualRule::birdie;
    }
    return DualRule::window;
}

// a * P + b * Q + c, as doubles near the exact ones: for bounds that allow for their error.
struct NearLine {
    double a, b, c;
};

// Each tuple's rule in a sweep (a piece: a birdie of stage 1 has one on each side of S = 0), in
// enumeration, sweep and rule order.
struct ConflictRecord {
    std::uint32_t tuple;
    std::uint16_t sweep;  // 0-based
    DualRule rule;
    std::uint32_t piece;  // the piece's place among the tuple's rules in the sweep
    std::uint32_t part;   // and its place without the IF1 node's filter
    std::uint32_t planes, planesEnd;  // its margin's planes and its domain, in the near lines
    std::uint32_t domain, domainEnd;
};

// How far a double of a computed sum may be from the exact: a relative 1e-12 of the sum of the
// magnitudes, far beyond the few units of the last place that the conversions and the sum lose.
double slackOf(double magnitude) { return 1e-12 * magnitude + 1e-300; }

// The convex polygon of the half-planes within a convex ring (closed conditions), by cutting it
// with each; empty when they leave no area.
template <typename Number>
std::vector<std::array<Number, 2>> cutBy(std::vector<std::array<Number, 2>> ring,
                                         const std::vector<Condition<Number, 2>>& halfPlanes) {
    std::vector<std::array<Number, 2>> next;
    for (const Condition<Number, 2>& h : halfPlanes) {
        next.clear();
        const std::size_t n = ring.size();
        std::vector<Number> value(n);
        bool allInside = true, allOutside = true;
        for (std::size_t i = 0; i < n; ++i) {
            value[i] = h.coefficient[0] * ring[i][0] + h.coefficient[1] * ring[i][1] + h.constant;
            const int sign = signOf(value[i]);
            allInside = allInside && sign >= 0;
            allOutside = allOutside && sign <= 0;
        }
        if (allInside) continue;
        if (allOutside) return {};
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const int si = signOf(value[i]), sj = signOf(value[j]);
            if (si >= 0) next.push_back(ring[i]);
            if ((si > 0 && sj < 0) || (si < 0 && sj > 0)) {
                const Number s = value[i] / (value[i] - value[j]);
                next.push_back(
                    {ring[i][0] + s * (ring[j][0] - ring[i][0]), ring[i][1] + s * (ring[j][1] - ring[i][1])});
            }
        }
        if (next.size() < 3) return {};
        ring.swap(next);
    }
    return ring;
}

template <typename Number>
Number doubledAreaOf(const std::vector<std::array<Number, 2>>& ring) {
    Number area(0);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        area = area + (a[0] * b[1] - b[0] * a[1]);
    }
    return area;
}

Rational doubledAreaOf(const Ring& ring) {
    Rational area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % ring.size()];
        area += a.p * b.q - b.p * a.q;
    }
    return area;
}

// Every conflict, with the shadows that have area as cuts of the rectangle of plans.
struct Conflicts {
    std::vector<DualTuple> tuples;
    std::vector<ConflictRecord> records;
    std::vector<NearLine> lines;
    std::vector<Ring> shadows;
    std::vector<std::uint32_t> shadowRecord;       // the record of each shadow
    std::vector<std::array<double, 4>> shadowBox;  // and its box, in doubles a little wider
};

template <typename Number>
NearLine nearOf(const Number& a, const Number& b, const Number& c) {
    return {exact::approximateOf(a), exact::approximateOf(b), exact::approximateOf(c)};
}

template <typename Number>
std::vector<std::array<Number, 2>> rectangleIn(const DualInputs& inputs) {
    const Number p1 = converted<Number>(inputs.pMin), p2 = converted<Number>(inputs.pMax);
    const Number q1 = converted<Number>(inputs.qMin), q2 = converted<Number>(inputs.qMax);
    return {{p1, q1}, {p2, q1}, {p2, q2}, {p1, q2}};
}

// The conflict of a piece's conditions, with only the conditions of its domain that bound it
// within the rectangle of plans: those on whose line a vertex of the domain's closure there lies.
// The elimination leaves many that others imply; the search takes each as a line. A domain with
// no area there keeps them all.
template <typename Number, typename Conditions>
DualConflict<Number> conflictIn(const Setup<Number>& setup, const Conditions& conditions) {
    DualConflict<Number> conflict = exact::dualConflictOf(conditions);
    std::vector<std::array<Number, 2>> rectangle{{setup.p.first, setup.q.first},
                                                 {setup.p.second, setup.q.first},
                                                 {setup.p.second, setup.q.second},
                                                 {setup.p.first, setup.q.second}};
    const std::vector<std::array<Number, 2>> domain = cutBy(std::move(rectangle), conflict.domain);
    if (domain.size() < 3) return conflict;
    std::erase_if(conflict.domain, [&](const Condition<Number, 2>& c) {
        return std::none_of(domain.begin(), domain.end(), [&](const std::array<Number, 2>& v) {
            return signOf(c.coefficient[0] * v[0] + c.coefficient[1] * v[1] + c.constant) == 0;
        });
    });
    return conflict;
}

// One piece's record, near lines and shadow, from its conflict in the given numbers.
template <typename Number>
void addConflict(Conflicts& conflicts, ConflictRecord record, const DualConflict<Number>& conflict,
                 const DualInputs& inputs) {
    record.planes = static_cast<std::uint32_t>(conflicts.lines.size());
    for (const exact::Plane<Number>& plane : conflict.planes) {
        conflicts.lines.push_back(nearOf(plane.p, plane.q, plane.constant));
    }
    record.planesEnd = record.domain = static_cast<std::uint32_t>(conflicts.lines.size());
    for (const Condition<Number, 2>& c : conflict.domain) {
        conflicts.lines.push_back(nearOf(c.coefficient[0], c.coefficient[1], c.constant));
    }
    record.domainEnd = static_cast<std::uint32_t>(conflicts.lines.size());
    const std::vector<std::array<Number, 2>> shadow = cutBy(rectangleIn<Number>(inputs), conflict.shadow);
    if (shadow.size() >= 3 && signOf(doubledAreaOf(shadow)) > 0) {
        Ring& ring = conflicts.shadows.emplace_back();
        for (const auto& v : shadow) ring.push_back({rationalOf(v[0]), rationalOf(v[1])});
        conflicts.shadowRecord.push_back(static_cast<std::uint32_t>(conflicts.records.size()));
        const geometry::Extent extent = geometry::extentOf(ring);
        const double x0 = extent.pMin.get_d(), x1 = extent.pMax.get_d();
        const double y0 = extent.qMin.get_d(), y1 = extent.qMax.get_d();
        const double sx = slackOf(std::abs(x0) + std::abs(x1)), sy = slackOf(std::abs(y0) + std::abs(y1));
        conflicts.shadowBox.push_back({x0 - sx, x1 + sx, y0 - sy, y1 + sy});
    }
    conflicts.records.push_back(record);
}

// A piece of the tuple in the sweep, as a conflict: its piece-th; or without the IF1 node's
// filter, its part-th.
template <typename Number>
DualConflict<Number> conflictOf(const Setup<Number>& setup, DualTuple tuple, std::size_t sweep, std::uint32_t piece,
                                std::uint32_t part, bool withNode = true) {
    exact::DualLimits<Number> limits = setup.limits[sweep];
    if (!withNode) limits.node = {};
    const std::uint32_t wanted = withNode ? piece : part;
    DualConflict<Number> result;
    std::uint32_t k = 0;
    forEachPieceOf(setup, tuple, sweep, limits, [&](ConflictRule, const auto& conditions, std::size_t) {
        if (k++ == wanted) result = conflictIn(setup, conditions);
    });
    return result;
}

Conflicts conflictsOf(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                      const Setup<Rational>& exactSetup) {
    Conflicts conflicts;
    conflicts.tuples = dualTuplesOf(stage1, stage2, inputs);
    std::optional<Setup<Checked>> fast;
    try {
        fast = setupOf<Checked>(stage1, stage2, inputs);
    } catch (const Overflow&) {}
    for (std::size_t t = 0; t < conflicts.tuples.size(); ++t) {
        const DualTuple tuple = conflicts.tuples[t];
        for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
            std::uint32_t piece = 0;
            const auto add = [&](ConflictRule rule, const auto& conditions, std::size_t part) {
                const ConflictRecord record{static_cast<std::uint32_t>(t),
                                            static_cast<std::uint16_t>(s),
                                            ruleOf(rule),
                                            piece++,
                                            static_cast<std::uint32_t>(part),
                                            0,
                                            0,
                                            0,
                                            0};
                if (conflicts.records.size() >= maxDualConflicts) throw DualTooLarge{};
                using Number = std::decay_t<decltype(conditions.begin()->constant)>;
                if constexpr (std::is_same_v<Number, Checked>) {
                    addConflict(conflicts, record, conflictIn(*fast, conditions), inputs);
                } else {
                    addConflict(conflicts, record, conflictIn(exactSetup, conditions), inputs);
                }
            };
            // In checked 128-bit rationals, and where those overflow the tuple's rules in the sweep
            // again in GMP's.
            const std::size_t records = conflicts.records.size(), shadows = conflicts.shadows.size(),
                              lines = conflicts.lines.size();
            if (fast) {
                try {
                    forEachPieceOf(*fast, tuple, s, fast->limits[s], add);
                    continue;
                } catch (const Overflow&) {
                    conflicts.records.resize(records);
                    conflicts.lines.resize(lines);
                    conflicts.shadows.resize(shadows);
                    conflicts.shadowRecord.resize(shadows);
                    conflicts.shadowBox.resize(shadows);
                    piece = 0;
                }
            }
            forEachPieceOf(exactSetup, tuple, s, exactSetup.limits[s], add);
        }
    }
    return conflicts;
}

// The wanted chain's frequencies above zero at both ends of every sweep, as half-planes of (P, Q)
// (each strict: a frequency at zero is no plan).
std::vector<HalfPlane> admissibleHalfPlanes(const Setup<Rational>& setup) {
    std::vector<HalfPlane> result;
    const auto& chain = setup.chain;
    for (const auto& sweep : setup.sweeps) {
        for (const Rational& f : {sweep.first, sweep.second}) {
            for (const auto& form : {chain.lo1(), chain.if1(), chain.lo2(), chain.if2()}) {
                HalfPlane h{{form[1], form[2]}, form[0] * f, true};
                if (h.coefficient[0] == 0 && h.coefficient[1] == 0) {
                    if (h.constant <= 0) result.push_back({{0, 0}, -1, true});  // never a plan
                    continue;
                }
                result.push_back(h);
            }
        }
    }
    return result;
}

Ring ringOf(const std::vector<std::array<Rational, 2>>& points) {
    Ring ring;
    for (const auto& v : points) ring.push_back({v[0], v[1]});
    return ring;
}

bool onLine(const HalfPlane& h, const Point& x) {
    return h.coefficient[0] * x.p + h.coefficient[1] * x.q + h.constant == 0;
}

// The lower plan: the lower P, then the lower Q.
bool lexicallyBefore(const Point& a, const Point& b) { return a.p < b.p || (a.p == b.p && a.q < b.q); }

// The ring from its lowest P, then lowest Q, vertex.
void startAtLowest(Ring& ring) {
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), lexicallyBefore), ring.end());
}

// Whether x is on the segment from a to b, ends included.
bool onSegment(const Point& a, const Point& b, const Point& x) {
    if ((b.p - a.p) * (x.q - a.q) != (b.q - a.q) * (x.p - a.p)) return false;
    return std::min(a.p, b.p) <= x.p && x.p <= std::max(a.p, b.p) && std::min(a.q, b.q) <= x.q &&
           x.q <= std::max(a.q, b.q);
}

// 1 inside, 0 on the ring, -1 outside (crossings of a ray to +x).
int sideOf(const Ring& ring, const Point& x) {
    bool inside = false;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % n];
        if (onSegment(a, b, x)) return 0;
        if ((a.q > x.q) != (b.q > x.q)) {
            const Rational crossing = a.p + (x.q - a.q) * (b.p - a.p) / (b.q - a.q);
            if (crossing > x.p) inside = !inside;
        }
    }
    return inside ? 1 : -1;
}

// Whether x is in the closed polygon with holes: within the outline, a boundary point counting as
// inside, and inside no hole.
bool inClosed(const PolygonWithHoles& polygon, const Point& x) {
    if (sideOf(polygon.outline, x) < 0) return false;
    for (const Ring& hole : polygon.holes) {
        if (sideOf(hole, x) > 0) return false;
    }
    return true;
}

Rational crossOf(const Point& a, const Point& b) { return a.p * b.q - a.q * b.p; }
Rational dotOf(const Point& a, const Point& b) { return a.p * b.p + a.q * b.q; }
Point minusOf(const Point& a, const Point& b) { return {a.p - b.p, a.q - b.q}; }

// The value of a half-plane's form at x, and its change along d.
Rational valueAt(const HalfPlane& h, const Point& x) {
    return h.coefficient[0] * x.p + h.coefficient[1] * x.q + h.constant;
}
Rational slopeAlong(const HalfPlane& h, const Point& d) { return h.coefficient[0] * d.p + h.coefficient[1] * d.q; }

// Whether a conflict counts at x + s d for every small enough s > 0, its domain's conditions that
// hold at x with equality (its walls there) given: each wall must hold strictly along d, or be
// closed and run along d. At x itself (d = 0) the closed walls hold and the strict ones do not.
bool countsAlong(const std::vector<const HalfPlane*>& walls, const Point& d) {
    for (const HalfPlane* h : walls) {
        const int slope = sgn(slopeAlong(*h, d));
        if (slope < 0 || (slope == 0 && h->strict)) return false;
    }
    return true;
}

// A conflict about x: whether no condition of its domain fails at x (so it may hold x or plans
// about it), its walls there, and its margin there (its planes' largest, which is continuous).
struct ConflictAt {
    bool near = false;  // no condition of its domain fails at x
    std::vector<const HalfPlane*> walls;
    std::optional<Rational> margin;
};

ConflictAt conflictAt(const DualConflict<Rational>& conflict, const Point& x) {
    ConflictAt at;
    for (const HalfPlane& h : conflict.domain) {
        const int sign = sgn(valueAt(h, x));
        if (sign < 0) return at;
        if (sign == 0) at.walls.push_back(&h);
    }
    at.near = true;
    for (const exact::Plane<Rational>& plane : conflict.planes) {
        const Rational v = plane.at(x.p, x.q);
        if (!at.margin || v > *at.margin) at.margin = v;
    }
    return at;
}

// Whether the conflict, as it is at x, counts at x + s d for every small enough s > 0: it is
// there, and its margin is below 0 there, or at 0 and not rising along d.
bool countsBeyond(const DualConflict<Rational>& conflict, const Point& x, const Point& d) {
    const ConflictAt at = conflictAt(conflict, x);
    if (!at.near || !at.margin || *at.margin > 0 || !countsAlong(at.walls, d)) return false;
    if (*at.margin < 0) return true;
    for (const exact::Plane<Rational>& plane : conflict.planes) {
        if (plane.at(x.p, x.q) == 0 && plane.p * d.p + plane.q * d.q > 0) return false;
    }
    return true;
}

// Directions about a point in order of their angle, from the positive P axis counter-clockwise.
bool angleBefore(const Point& a, const Point& b) {
    const auto upper = [](const Point& d) { return d.q > 0 || (d.q == 0 && d.p > 0); };
    if (upper(a) != upper(b)) return upper(a);
    return crossOf(a, b) > 0;
}

// Whether d lies in the cone swept counter-clockwise from a to b about a point, without its sides
// (open) or with them.
bool inCone(const Point& a, const Point& b, const Point& d, bool open) {
    const auto along = [&](const Point& side) { return crossOf(side, d) == 0 && dotOf(side, d) > 0; };
    if (!open && (along(a) || along(b))) return true;
    const Rational turn = crossOf(a, b);
    if (turn > 0) return crossOf(a, d) > 0 && crossOf(d, b) > 0;
    if (turn < 0) return !(crossOf(b, d) >= 0 && crossOf(d, a) >= 0);
    return dotOf(a, b) < 0 && crossOf(a, d) > 0;
}

// What the whole computation shares.
struct Solver {
    const MixerDescription& stage1;
    const MixerDescription& stage2;
    const DualInputs& inputs;
    Setup<Rational> setup;
    std::vector<HalfPlane> admissible;
    Conflicts conflicts;

    DualConflict<Rational> exactConflict(std::size_t record, bool withNode = true) const {
        const ConflictRecord& r = conflicts.records[record];
        return conflictOf(setup, conflicts.tuples[r.tuple], r.sweep, r.piece, r.part, withNode);
    }

    bool nodeFiltered() const { return inputs.if1Window || inputs.if1Passband || inputs.if1Mask; }

    DualLimit limitOf(std::size_t record, DualRule rule) const {
        const ConflictRecord& r = conflicts.records[record];
        return {conflicts.tuples[r.tuple], r.sweep + 1, rule};
    }

    // The record's rule at x, or `if1` where the IF1 node's filter is what raises its margin there;
    // at an edge's middle, with the way into its zone, also where (in dB, whose ideal filters bound
    // where a piece is rather than its margin) without the filter the tuple would count just beyond
    // the edge, in the zone.
    DualRule ruleAt(std::size_t record, const DualConflict<Rational>& conflict, const Point& x,
                    const std::optional<Point>& intoZone = std::nullopt) const {
        const ConflictRecord& r = conflicts.records[record];
        if (r.rule == DualRule::birdie || !nodeFiltered()) return r.rule;
        const DualConflict<Rational> unfiltered = exactConflict(record, false);
        const std::optional<Rational> with = conflict.marginAt(x.p, x.q);
        const std::optional<Rational> without = unfiltered.marginAt(x.p, x.q);
        if (with && without && *without < *with) return DualRule::if1;
        if (intoZone && inputs.decibels && countsBeyond(unfiltered, x, *intoZone)) return DualRule::if1;
        return r.rule;
    }
};

// The tuple, sweep and rule that make the edge from a to b: none on a side of the rectangle or
// where plans stop being admissible; else the first conflict whose closed shadow holds the edge's
// middle.
std::optional<DualLimit> edgeLimitOf(const Solver& solver, const Point& a, const Point& b) {
    const DualInputs& in = solver.inputs;
    if ((a.p == b.p && (a.p == in.pMin || a.p == in.pMax)) || (a.q == b.q && (a.q == in.qMin || a.q == in.qMax))) {
        return std::nullopt;
    }
    for (const HalfPlane& h : solver.admissible) {
        if (onLine(h, a) && onLine(h, b)) return std::nullopt;
    }
    const Point middle{(a.p + b.p) / 2, (a.q + b.q) / 2};
    const double mx = middle.p.get_d(), my = middle.q.get_d();
    std::optional<std::size_t> first;
    for (std::size_t s = 0; s < solver.conflicts.shadows.size(); ++s) {
        const std::size_t record = solver.conflicts.shadowRecord[s];
        if (first && record > *first) break;
        const auto& [x0, x1, y0, y1] = solver.conflicts.shadowBox[s];
        if (mx < x0 || mx > x1 || my < y0 || my > y1) continue;
        if (sideOf(solver.conflicts.shadows[s], middle) >= 0) first = record;
    }
    if (!first) return std::nullopt;
    const DualConflict<Rational> conflict = solver.exactConflict(*first);
    // The zone is to the edge's left.
    return solver.limitOf(*first, solver.ruleAt(*first, conflict, middle, Point{a.q - b.q, b.p - a.p}));
}

// The largest margin over a closed region (its supremum) and the lowest plan that reaches it, or
// where it is only approached.
struct RegionBest {
    Point at;
    std::optional<Rational> margin;  // none: +infinity
    std::size_t limit = 0;           // the record that limits it
    bool approached = false;         // the margin tends to it towards `at` but drops there
};

// Whether a is the better of two answers: the larger margin (+infinity largest), then one that
// a plan reaches, then the lower plan.
bool betterThan(const RegionBest& a, const RegionBest& b) {
    if (!a.margin || !b.margin) {
        if (!a.margin && !b.margin) return lexicallyBefore(a.at, b.at);
        return !a.margin;
    }
    if (*a.margin != *b.margin) return *a.margin > *b.margin;
    if (a.approached != b.approached) return !a.approached;
    return lexicallyBefore(a.at, b.at);
}

// A closed box of the plane, exact, with doubles a little wider than it.
struct Box {
    Rational p0, p1, q0, q1;
    double x0, x1, y0, y1;
};

Box boxOf(Rational p0, Rational p1, Rational q0, Rational q1) {
    const double sx = slackOf(std::abs(p0.get_d()) + std::abs(p1.get_d()));
    const double sy = slackOf(std::abs(q0.get_d()) + std::abs(q1.get_d()));
    const double x0 = p0.get_d() - sx, x1 = p1.get_d() + sx, y0 = q0.get_d() - sy, y1 = q1.get_d() + sy;
    return {std::move(p0), std::move(p1), std::move(q0), std::move(q1), x0, x1, y0, y1};
}

bool inBox(const Box& box, const Point& x) { return box.p0 <= x.p && x.p <= box.p1 && box.q0 <= x.q && x.q <= box.q1; }

// The least and the largest of a near line over the box, each with its slack.
std::pair<double, double> rangeOver(const NearLine& l, const Box& box) {
    const double a0 = l.a * box.x0, a1 = l.a * box.x1, b0 = l.b * box.y0, b1 = l.b * box.y1;
    const double low = l.c + std::min(a0, a1) + std::min(b0, b1);
    const double high = l.c + std::max(a0, a1) + std::max(b0, b1);
    const double slack =
        slackOf(std::abs(l.c) + std::max(std::abs(a0), std::abs(a1)) + std::max(std::abs(b0), std::abs(b1)));
    return {low - slack, high + slack};
}

// A line a * P + b * Q + c = 0 of the region's subdivision.
struct Line {
    Rational a, b, c;
};

std::optional<Point> crossingOf(const Line& l, const Line& m) {
    const Rational det = l.a * m.b - m.a * l.b;
    if (det == 0) return std::nullopt;
    return Point{(l.b * m.c - m.b * l.c) / det, (m.a * l.c - l.a * m.c) / det};
}

// The search for the largest margin over one region: a branch and bound over boxes. In each box,
// a conflict's margin is at least its planes' least over the box, and a conflict whose domain
// holds the box leaves at most its largest there; those whose least is above what the others
// leave cannot lower the margin there, and the others are taken exactly: the margin of those is
// largest at a vertex of the subdivision by the region's edges, their domain walls and the lines
// where two of their planes meet. A box with too many lines is split in four.
class RegionSearch {
public:
    RegionSearch(const Solver& solver, const PolygonWithHoles& region)
        : solver_(solver),
          region_(region),
          exact_(solver.conflicts.records.size()),
          jumps_(solver.inputs.decibels.has_value()) {
        std::size_t ringIndex = 0;
        const auto addRing = [&](const Ring& ring) {
            const std::size_t first = edges_.size();
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point& a = ring[i];
                const Point& b = ring[(i + 1) % ring.size()];
                edges_.push_back(
                    {{b.q - a.q, a.p - b.p, b.p * a.q - a.p * b.q},
                     boxOf(std::min(a.p, b.p), std::max(a.p, b.p), std::min(a.q, b.q), std::max(a.q, b.q)),
                     a,
                     b,
                     first + (i + ring.size() - 1) % ring.size(),
                     ringIndex});
                vertices_.push_back(a);
            }
            ++ringIndex;
        };
        addRing(region.outline);
        for (const Ring& hole : region.holes) addRing(hole);
    }

    RegionBest largest() {
        const geometry::Extent extent = geometry::extentOf(region_.outline);
        std::vector<std::uint32_t> every(solver_.conflicts.records.size());
        for (std::uint32_t r = 0; r < every.size(); ++r) every[r] = r;
        search(boxOf(extent.pMin, extent.pMax, extent.qMin, extent.qMax), 0, every);
        return *best_;
    }

private:
    static constexpr std::size_t lineLimit = 40;
    static constexpr int depthLimit = 14;

    const DualConflict<Rational>& exactOf(std::size_t record) {
        if (!exact_[record]) exact_[record] = solver_.exactConflict(record);
        return *exact_[record];
    }

    // The box's search among the records that can meet it (ascending).
    void search(const Box& box, int depth, const std::vector<std::uint32_t>& records) {
        const Conflicts& conflicts = solver_.conflicts;
        std::vector<std::uint32_t> meeting;
        std::vector<double> least;
        double bound = std::numeric_limits<double>::infinity();
        for (const std::uint32_t r : records) {
            const ConflictRecord& record = conflicts.records[r];
            bool meets = true, holds = true;
            for (std::uint32_t d = record.domain; d < record.domainEnd && meets; ++d) {
                const auto [low, high] = rangeOver(conflicts.lines[d], box);
                if (high < 0) meets = false;
                if (low <= 0) holds = false;
            }
            if (!meets || record.planes == record.planesEnd) continue;
            double lower = -std::numeric_limits<double>::infinity(), upper = lower;
            for (std::uint32_t p = record.planes; p < record.planesEnd; ++p) {
                const auto [low, high] = rangeOver(conflicts.lines[p], box);
                lower = std::max(lower, low);
                upper = std::max(upper, high);
            }
            meeting.push_back(r);
            least.push_back(lower);
            if (holds) bound = std::min(bound, upper);
        }
        // Nothing here can beat what is found, or tie it at a lower plan.
        if (best_ && best_->margin) {
            const double found = best_->margin->get_d(), slack = slackOf(std::abs(found));
            if (bound < found - slack) return;
            if (bound <= found + slack && !best_->approached && !lexicallyBefore({box.p0, box.q0}, best_->at)) return;
        }
        // Only those at or below the bound can lower the margin here, or in a part of the box.
        if (!std::isinf(bound)) {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < meeting.size(); ++i) {
                if (!(least[i] <= bound)) continue;
                meeting[kept] = meeting[i];
                least[kept++] = least[i];
            }
            meeting.resize(kept);
            least.resize(kept);
        }
        std::vector<std::size_t> chosen;
        std::vector<bool> taken(meeting.size(), false);
        // Those whose least may be at or below the limit; where an exact limit is given, those
        // within the doubles' slack of it are first bounded exactly, and left out for good when at
        // or above it all over the box (they cannot lower a margin that is at most the limit).
        const auto take = [&](double limit, const Rational* exactLimit = nullptr) {
            bool any = false;
            for (std::size_t i = 0; i < meeting.size(); ++i) {
                if (taken[i] || !(least[i] <= limit)) continue;
                taken[i] = true;
                if (exactLimit && least[i] > exactLimit->get_d() - 2 * (limit - exactLimit->get_d()) &&
                    exactLeast(meeting[i], box) >= *exactLimit) {
                    continue;
                }
                any = true;
                chosen.push_back(meeting[i]);
            }
            return any;
        };
        if (std::isinf(bound) && !least.empty()) {
            std::vector<double> sorted(least);
            std::sort(sorted.begin(), sorted.end());
            take(sorted[std::min<std::size_t>(sorted.size() - 1, 7)]);
        } else {
            take(bound);
        }
        for (;;) {
            std::sort(chosen.begin(), chosen.end());
            if (depth < depthLimit && nearLinesIn(box, chosen) > lineLimit) {
                split(box, depth, meeting);
                return;
            }
            const std::vector<Line> lines = linesIn(box, chosen);
            const std::optional<RegionBest> here = largestAt(box, chosen, lines);
            if (!here) return;  // the box holds none of the region's vertices
            const double reached = here->margin ? here->margin->get_d() : std::numeric_limits<double>::infinity();
            if (!take(reached + slackOf(std::abs(reached)), here->margin ? &*here->margin : nullptr)) {
                if (!best_ || betterThan(*here, *best_)) best_ = here;
                return;
            }
        }
    }

    // A lower bound, exact, on the record's margin over the box: its planes' largest least there.
    Rational exactLeast(std::size_t record, const Box& box) {
        std::optional<Rational> bound;
        for (const exact::Plane<Rational>& plane : exactOf(record).planes) {
            const Rational low = plane.constant + (plane.p < 0 ? plane.p * box.p1 : plane.p * box.p0) +
                                 (plane.q < 0 ? plane.q * box.q1 : plane.q * box.q0);
            if (!bound || low > *bound) bound = low;
        }
        return *bound;
    }

    void split(const Box& box, int depth, const std::vector<std::uint32_t>& records) {
        const Rational pm = (box.p0 + box.p1) / 2, qm = (box.q0 + box.q1) / 2;
        // The lower plans first, so that a tie found there prunes the rest.
        search(boxOf(box.p0, pm, box.q0, qm), depth + 1, records);
        search(boxOf(box.p0, pm, qm, box.q1), depth + 1, records);
        search(boxOf(pm, box.p1, box.q0, qm), depth + 1, records);
        search(boxOf(pm, box.p1, qm, box.q1), depth + 1, records);
    }

    bool edgeMeets(const Box& edge, const Box& box) const {
        return !(edge.x1 < box.x0 || edge.x0 > box.x1 || edge.y1 < box.y0 || edge.y0 > box.y1);
    }

    // The record's planes that can be the largest of its planes somewhere in the box: a plane
    // that another is above over the whole box (beyond the doubles' error) never is.
    std::vector<std::uint32_t> livePlanes(std::size_t r, const Box& box) const {
        const Conflicts& conflicts = solver_.conflicts;
        const ConflictRecord& record = conflicts.records[r];
        std::vector<std::uint32_t> live;
        for (std::uint32_t j = record.planes; j < record.planesEnd; ++j) {
            bool below = false;
            for (std::uint32_t k = record.planes; k < record.planesEnd && !below; ++k) {
                if (k == j) continue;
                const NearLine& a = conflicts.lines[k];
                const NearLine& b = conflicts.lines[j];
                below = aboveOver(a, b, box);
            }
            if (!below) live.push_back(j - record.planes);
        }
        return live;
    }

    // The range of the near plane x less y over the box, widened by the slack of both planes'
    // terms.
    static std::pair<double, double> differenceOver(const NearLine& x, const NearLine& y, const Box& box) {
        const NearLine d{x.a - y.a, x.b - y.b, x.c - y.c};
        const double a0 = d.a * box.x0, a1 = d.a * box.x1, b0 = d.b * box.y0, b1 = d.b * box.y1;
        const double ax = std::max(std::abs(box.x0), std::abs(box.x1)),
                     ay = std::max(std::abs(box.y0), std::abs(box.y1));
        const double slack = slackOf((std::abs(x.a) + std::abs(y.a)) * ax + (std::abs(x.b) + std::abs(y.b)) * ay +
                                     std::abs(x.c) + std::abs(y.c));
        return {d.c + std::min(a0, a1) + std::min(b0, b1) - slack, d.c + std::max(a0, a1) + std::max(b0, b1) + slack};
    }

    // Whether the near plane x is above y over the whole box, beyond the slack of both.
    static bool aboveOver(const NearLine& x, const NearLine& y, const Box& box) {
        return differenceOver(x, y, box).first > 0;
    }

    // Whether the line where two near planes meet may cross the box.
    // Two planes that differ by a constant (equal near parts in P and Q, so equal exact ones) meet
    // on no line.
    static bool meetingCrosses(const NearLine& x, const NearLine& y, const Box& box) {
        if (x.a == y.a && x.b == y.b) return false;
        const auto [low, high] = differenceOver(x, y, box);
        return low <= 0 && high >= 0;
    }

    // The lines of the subdivision that may cross the box, judged by the near lines: edge(line)
    // for each of the region's edges whose box meets it, wall(record, d) for each domain wall of a
    // chosen conflict, and meeting(a, b) for each two of their live planes (a record and the
    // plane's place in it) whose meeting line may. A conflict's exact lists are the same
    // elimination as its near ones in other numbers, so they match them place for place.
    // Planes that `same` takes as one (the same plane of different conflicts) meet the others on
    // the same lines: each is taken once.
    template <typename Edge, typename Wall, typename Meeting, typename Same>
    void forEachLineIn(const Box& box, const std::vector<std::size_t>& chosen, Edge&& edge, Wall&& wall,
                       Meeting&& meeting, Same&& same) const {
        const Conflicts& conflicts = solver_.conflicts;
        for (const RegionEdge& e : edges_) {
            if (edgeMeets(e.box, box)) edge(e.line);
        }
        std::vector<std::pair<std::size_t, std::uint32_t>> planes;
        for (const std::size_t r : chosen) {
            const ConflictRecord& record = conflicts.records[r];
            for (std::uint32_t d = record.domain; d < record.domainEnd; ++d) {
                const auto [low, high] = rangeOver(conflicts.lines[d], box);
                if (low <= 0 && high >= 0) wall(r, d - record.domain);
            }
            for (const std::uint32_t p : livePlanes(r, box)) planes.emplace_back(r, p);
        }
        const auto near = [&](const std::pair<std::size_t, std::uint32_t>& plane) -> const NearLine& {
            return conflicts.lines[conflicts.records[plane.first].planes + plane.second];
        };
        std::stable_sort(planes.begin(), planes.end(), [&](const auto& x, const auto& y) {
            const NearLine &l = near(x), &m = near(y);
            return l.a < m.a || (l.a == m.a && (l.b < m.b || (l.b == m.b && l.c < m.c)));
        });
        planes.erase(std::unique(planes.begin(), planes.end(), same), planes.end());
        for (std::size_t i = 0; i < planes.size(); ++i) {
            for (std::size_t j = i + 1; j < planes.size(); ++j) {
                if (meetingCrosses(near(planes[i]), near(planes[j]), box)) meeting(planes[i], planes[j]);
            }
        }
    }

    // How many lines of the subdivision may cross the box, each once: judged by their near lines,
    // scaled as the exact ones are and taken as one within a relative 1e-9 (this only decides
    // whether to split).
    std::size_t nearLinesIn(const Box& box, const std::vector<std::size_t>& chosen) const {
        const Conflicts& conflicts = solver_.conflicts;
        std::vector<NearLine> lines;
        const auto add = [&](const NearLine& l) {
            const double k = l.a != 0 ? l.a : l.b;
            if (k != 0) lines.push_back({l.a / k, l.b / k, l.c / k});
        };
        const auto plane = [&](const std::pair<std::size_t, std::uint32_t>& x) -> const NearLine& {
            return conflicts.lines[conflicts.records[x.first].planes + x.second];
        };
        forEachLineIn(
            box, chosen, [&](const Line& l) { add({l.a.get_d(), l.b.get_d(), l.c.get_d()}); },
            [&](std::size_t r, std::uint32_t d) { add(conflicts.lines[conflicts.records[r].domain + d]); },
            [&](const auto& x, const auto& y) {
                const NearLine &u = plane(x), &v = plane(y);
                add({u.a - v.a, u.b - v.b, u.c - v.c});
            },
            [&](const auto& x, const auto& y) {
                const NearLine &u = plane(x), &v = plane(y);
                return u.a == v.a && u.b == v.b && u.c == v.c;
            });
        std::sort(lines.begin(), lines.end(), [](const NearLine& l, const NearLine& m) {
            return l.a < m.a || (l.a == m.a && (l.b < m.b || (l.b == m.b && l.c < m.c)));
        });
        const auto same = [](const NearLine& l, const NearLine& m) {
            const auto close = [](double x, double y) { return std::abs(x - y) <= 1e-9 * (1 + std::abs(x) + std::abs(y)); };
            return close(l.a, m.a) && close(l.b, m.b) && close(l.c, m.c);
        };
        return static_cast<std::size_t>(std::unique(lines.begin(), lines.end(), same) - lines.begin());
    }

    // The same lines, exactly, each once.
    std::vector<Line> linesIn(const Box& box, const std::vector<std::size_t>& chosen) {
        std::vector<Line> lines = everyLineIn(box, chosen);
        std::erase_if(lines, [](const Line& l) { return l.a == 0 && l.b == 0; });
        for (Line& l : lines) {
            // Scaled so that the first of a and b that is not 0 is 1.
            const Rational k = l.a != 0 ? l.a : l.b;
            l.a /= k;
            l.b /= k;
            l.c /= k;
        }
        const auto before = [](const Line& l, const Line& m) {
            if (l.a != m.a) return l.a < m.a;
            if (l.b != m.b) return l.b < m.b;
            return l.c < m.c;
        };
        std::sort(lines.begin(), lines.end(), before);
        lines.erase(std::unique(lines.begin(), lines.end(),
                                [](const Line& l, const Line& m) { return l.a == m.a && l.b == m.b && l.c == m.c; }),
                    lines.end());
        return lines;
    }

    std::vector<Line> everyLineIn(const Box& box, const std::vector<std::size_t>& chosen) {
        std::vector<Line> lines;
        forEachLineIn(
            box, chosen, [&](const Line& line) { lines.push_back(line); },
            [&](std::size_t r, std::uint32_t d) {
                const Condition<Rational, 2>& c = exactOf(r).domain[d];
                lines.push_back({c.coefficient[0], c.coefficient[1], c.constant});
            },
            [&](const auto& a, const auto& b) {
                const exact::Plane<Rational>& x = exactOf(a.first).planes[a.second];
                const exact::Plane<Rational>& y = exactOf(b.first).planes[b.second];
                const Line l{x.p - y.p, x.q - y.q, x.constant - y.constant};
                if (l.a != 0 || l.b != 0) lines.push_back(l);
            },
            [&](const auto& a, const auto& b) {
                const exact::Plane<Rational>& x = exactOf(a.first).planes[a.second];
                const exact::Plane<Rational>& y = exactOf(b.first).planes[b.second];
                return x.p == y.p && x.q == y.q && x.constant == y.constant;
            });
        return lines;
    }

    // Where two lines cross, if they do in the box: in doubles first, where the crossing is far
    // enough from the box for their error, then exactly.
    static std::optional<Point> crossingIn(const Line& l, const NearLine& nl, const Line& m, const NearLine& nm,
                                           const Box& box) {
        const double det = nl.a * nm.b - nm.a * nl.b, size = std::abs(nl.a * nm.b) + std::abs(nm.a * nl.b);
        if (size == 0) return std::nullopt;
        if (std::abs(det) > 1e-6 * size) {
            const double x = (nl.b * nm.c - nm.b * nl.c) / det, y = (nm.a * nl.c - nl.a * nm.c) / det;
            const double ex = 1e-9 * (std::abs(nl.b * nm.c) + std::abs(nm.b * nl.c)) / std::abs(det);
            const double ey = 1e-9 * (std::abs(nm.a * nl.c) + std::abs(nl.a * nm.c)) / std::abs(det);
            if (x + ex < box.x0 || x - ex > box.x1 || y + ey < box.y0 || y - ey > box.y1) return std::nullopt;
        }
        std::optional<Point> x = crossingOf(l, m);
        if (x && !inBox(box, *x)) return std::nullopt;
        return x;
    }

    // The largest margin of the chosen conflicts over the region's part in the box, at the
    // vertices there; none when the box holds none.
    std::optional<RegionBest> largestAt(const Box& box, const std::vector<std::size_t>& chosen,
                                        const std::vector<Line>& lines) {
        std::vector<Point> candidates;
        for (const Point& v : vertices_) {
            if (inBox(box, v)) candidates.push_back(v);
        }
        std::vector<NearLine> near;
        near.reserve(lines.size());
        for (const Line& l : lines) near.push_back({l.a.get_d(), l.b.get_d(), l.c.get_d()});
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                std::optional<Point> x = crossingIn(lines[i], near[i], lines[j], near[j], box);
                if (x) candidates.push_back(std::move(*x));
            }
        }
        // Each candidate's margin is at most the least of the conflicts that surely hold all about
        // it, judged in doubles: the candidates are taken exactly from the highest of those bounds
        // down, until no bound left can beat or tie the best found.
        const Conflicts& conflicts = solver_.conflicts;
        const auto nearAt = [&](const NearLine& l, double x, double y) {
            const double ax = l.a * x, by = l.b * y;
            return std::pair{l.c + ax + by, slackOf(std::abs(l.c) + std::abs(ax) + std::abs(by))};
        };
        std::vector<std::pair<double, std::size_t>> order;
        order.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const double x = candidates[i].p.get_d(), y = candidates[i].q.get_d();
            double upper = std::numeric_limits<double>::infinity();
            for (const std::size_t r : chosen) {
                const ConflictRecord& record = conflicts.records[r];
                bool holds = true;
                for (std::uint32_t d = record.domain; d < record.domainEnd && holds; ++d) {
                    const auto [v, slack] = nearAt(conflicts.lines[d], x, y);
                    holds = v > slack;
                }
                if (!holds) continue;
                double largest = -std::numeric_limits<double>::infinity();
                for (std::uint32_t k = record.planes; k < record.planesEnd; ++k) {
                    const auto [v, slack] = nearAt(conflicts.lines[k], x, y);
                    largest = std::max(largest, v + slack);
                }
                upper = std::min(upper, largest);
            }
            order.emplace_back(upper, i);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::optional<RegionBest> best;
        for (const auto& [upper, i] : order) {
            if (best && best->margin && upper < best->margin->get_d() - slackOf(std::abs(best->margin->get_d()))) break;
            const Point& x = candidates[i];
            if (!inClosed(region_, x)) continue;
            RegionBest here = jumps_ ? supremumAt(box, chosen, x) : RegionBest{x, std::nullopt, 0};
            if (!jumps_) {
                for (const std::size_t r : chosen) {
                    const std::optional<Rational> m = exactOf(r).marginAt(x.p, x.q);
                    if (m && (!here.margin || *m < *here.margin)) {
                        here.margin = m;
                        here.limit = r;
                    }
                }
            }
            if (!best || betterThan(here, *best)) best = std::move(here);
        }
        return best;
    }

    // Where the margin can jump (in dB, as a product enters the channel or a filter's passband), its
    // largest towards x: at x, or its limit as x is approached from one of the cells about it (each
    // way between the lines through x, and along each), within the box and the region. Those lines
    // are the chosen conflicts' walls through x, the region's edges and the box's sides there.
    RegionBest supremumAt(const Box& box, const std::vector<std::size_t>& chosen, const Point& x) {
        std::optional<Rational> common;  // of the conflicts that hold all about x
        std::size_t commonLimit = 0;
        std::vector<std::pair<std::size_t, ConflictAt>> walled;
        std::vector<Point> rays;
        const auto addLine = [&](const Point& d) {
            rays.push_back(d);
            rays.push_back({-d.p, -d.q});
        };
        for (const std::size_t r : chosen) {
            ConflictAt at = conflictAt(exactOf(r), x);
            if (!at.near || !at.margin) continue;
            if (at.walls.empty()) {
                if (!common || *at.margin < *common) {
                    common = at.margin;
                    commonLimit = r;
                }
                continue;
            }
            for (const HalfPlane* h : at.walls) addLine({h->coefficient[1], -h->coefficient[0]});
            walled.emplace_back(r, std::move(at));
        }
        // The region about x: for each ring through x, the union of its sides' cones there (the
        // region is to the left of each edge), a cone at a vertex and a half-plane on an edge.
        struct Cone {
            Point from, to;
            std::size_t ring;
        };
        std::vector<Cone> cones;
        for (const RegionEdge& e : edges_) {
            if (valueOf(e.line, x) != 0 || !inBox(e.box, x)) continue;
            const Point along = minusOf(e.to, e.from);
            addLine(along);
            if (x == e.from) {
                cones.push_back({minusOf(e.to, x), minusOf(edges_[e.previous].from, x), e.ring});
            } else if (!(x == e.to)) {
                cones.push_back({along, {-along.p, -along.q}, e.ring});
            }
        }
        if (x.p == box.p0 || x.p == box.p1) addLine({0, 1});
        if (x.q == box.q0 || x.q == box.q1) addLine({1, 0});
        const auto inside = [&](const Point& d, bool open) {
            if ((x.p == box.p0 && d.p < 0) || (x.p == box.p1 && d.p > 0) || (x.q == box.q0 && d.q < 0) ||
                (x.q == box.q1 && d.q > 0)) {
                return false;
            }
            for (const Cone& ring : cones) {
                bool any = false;
                for (const Cone& c : cones) {
                    if (c.ring == ring.ring && inCone(c.from, c.to, d, open)) any = true;
                }
                if (!any) return false;
            }
            return true;
        };
        // The least margin of the conflicts that count along d (d = 0: at x).
        const auto towards = [&](const Point& d, bool approached) {
            RegionBest here{x, common, commonLimit, approached};
            for (const auto& [r, at] : walled) {
                if (countsAlong(at.walls, d) && (!here.margin || *at.margin < *here.margin)) {
                    here.margin = at.margin;
                    here.limit = r;
                }
            }
            return here;
        };
        RegionBest best = towards({0, 0}, false);
        const auto offer = [&](const Point& d, bool open) {
            if (!inside(d, open)) return;
            RegionBest here = towards(d, true);
            if (!here.margin) here.approached = false;  // +infinity: the closure of where nothing counts
            if (betterThan(here, best)) best = std::move(here);
        };
        std::sort(rays.begin(), rays.end(), angleBefore);
        rays.erase(std::unique(rays.begin(), rays.end(),
                               [](const Point& a, const Point& b) {
                                   return crossOf(a, b) == 0 && dotOf(a, b) > 0;
                               }),
                   rays.end());
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const Point& u = rays[i];
            const Point& v = rays[(i + 1) % rays.size()];
            offer(u, false);
            const Rational turn = crossOf(u, v);
            const Point between = rays.size() == 1 ? Point{-u.p, -u.q}
                                  : turn > 0       ? Point{u.p + v.p, u.q + v.q}
                                  : turn < 0       ? Point{-(u.p + v.p), -(u.q + v.q)}
                                                   : Point{-u.q, u.p};
            offer(between, true);
        }
        return best;
    }

    const Solver& solver_;
    const PolygonWithHoles& region_;
    std::vector<std::optional<DualConflict<Rational>>> exact_;
    // An edge of the region: its line, its box, its ends, the edge before it in its ring, and
    // that ring.
    struct RegionEdge {
        Line line;
        Box box;
        Point from, to;
        std::size_t previous;
        std::size_t ring;
    };

    static Rational valueOf(const Line& l, const Point& x) { return l.a * x.p + l.b * x.q + l.c; }

    std::vector<RegionEdge> edges_;
    std::vector<Point> vertices_;
    bool jumps_;
    std::optional<RegionBest> best_;
};

std::pair<Rational, Rational> rangeOf(const Rational& a, const Rational& b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

std::vector<DualPorts> portsAt(const Setup<Rational>& setup, const Point& at) {
    std::vector<DualPorts> ports;
    const auto& chain = setup.chain;
    for (const std::pair<Rational, Rational>& sweep : setup.sweeps) {
        const auto over = [&](const LinearForm<Rational, 3>& form) {
            const Rational rest = form[1] * at.p + form[2] * at.q;
            return rangeOf(form[0] * sweep.first + rest, form[0] * sweep.second + rest);
        };
        ports.push_back(
            {over(chain.input()), over(chain.lo1()), over(chain.if1()), over(chain.lo2()), over(chain.if2())});
    }
    return ports;
}

bool onAdmissibleWall(const Solver& solver, const Point& x) {
    const DualInputs& in = solver.inputs;
    for (const HalfPlane& h : solver.admissible) {
        if (!onLine(h, x)) continue;
        // A side of the rectangle is a plan's limit, not the plans' end.
        const bool side = h.coefficient[1] == 0 ? (x.p == in.pMin || x.p == in.pMax)
                                                : h.coefficient[0] == 0 && (x.q == in.qMin || x.q == in.qMax);
        if (!side) return true;
    }
    return false;
}

}  // namespace

Rational dualLevelOf(const MixerDescription& stage1, const MixerDescription& stage2, const DecibelInputs& decibels,
                     const DualTuple& tuple) {
    return stageLevelOf(stage1, decibels, tuple.first) + stageLevelOf(stage2, decibels, tuple.second);
}

std::vector<DualTuple> dualTuplesOf(const MixerDescription& stage1, const MixerDescription& stage2,
                                    const DualInputs& inputs) {
    const std::vector<SpurProduct> first = stageProducts(stage1, inputs.minOrder1, inputs.maxOrder1);
    const std::vector<SpurProduct> second = stageProducts(stage2, inputs.minOrder2, inputs.maxOrder2);
    const SpurProduct wanted1 = exact::WantedPlan<Rational>::of(stage1).product();
    const SpurProduct wanted2 = exact::WantedPlan<Rational>::of(stage2).product();
    std::vector<DualTuple> tuples;
    for (const SpurProduct p2 : second) {
        if (p2.n == 0) tuples.push_back({wanted1, p2});
    }
    for (const SpurProduct p1 : first) {
        for (const SpurProduct p2 : second) {
            if (p2.n == 0 || (p1 == wanted1 && p2 == wanted2)) continue;
            tuples.push_back({p1, p2});
        }
    }
    return tuples;
}

DualPlan solveDual(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs) {
    Solver solver{stage1, stage2, inputs, setupOf<Rational>(stage1, stage2, inputs), {}, {}};
    solver.admissible = admissibleHalfPlanes(solver.setup);
    DualPlan plan;
    const std::vector<std::array<Rational, 2>> admissible = cutBy(rectangleIn<Rational>(inputs), solver.admissible);
    if (admissible.size() < 3 || doubledAreaOf(admissible) <= 0) return plan;
    plan.admissible = ringOf(admissible);
    startAtLowest(*plan.admissible);
    solver.conflicts = conflictsOf(stage1, stage2, inputs, solver.setup);
    std::vector<PolygonWithHoles> zones = geometry::without({{*plan.admissible, {}}}, solver.conflicts.shadows);
    for (PolygonWithHoles& zone : zones) {
        startAtLowest(zone.outline);
        for (Ring& hole : zone.holes) startAtLowest(hole);
    }
    std::sort(zones.begin(), zones.end(), [](const PolygonWithHoles& a, const PolygonWithHoles& b) {
        return lexicallyBefore(a.outline.front(), b.outline.front());
    });
    std::optional<RegionBest> best;
    for (const PolygonWithHoles& zone : zones) {
        DualZone& answer = plan.zones.emplace_back();
        Rational area = doubledAreaOf(zone.outline);
        answer.rings.push_back(zone.outline);
        for (const Ring& hole : zone.holes) {
            area += doubledAreaOf(hole);
            answer.rings.push_back(hole);
        }
        answer.area = area / 2;
        for (const Ring& ring : answer.rings) {
            std::vector<std::optional<DualLimit>>& edges = answer.edges.emplace_back();
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point& a = ring[i];
                const Point& b = ring[(i + 1) % ring.size()];
                edges.push_back(edgeLimitOf(solver, a, b));
            }
        }
        const RegionBest largest = RegionSearch(solver, zone).largest();
        answer.at = largest.at;
        answer.margin = largest.margin;
        answer.open = largest.approached || onAdmissibleWall(solver, largest.at);
        if (!best || betterThan(largest, *best)) best = largest;
    }
    if (zones.empty()) {
        const PolygonWithHoles plans{*plan.admissible, {}};
        best = RegionSearch(solver, plans).largest();
    }
    if (best && best->margin) {
        const DualConflict<Rational> conflict = solver.exactConflict(best->limit);
        plan.best = DualBest{best->at, *best->margin,
                             solver.limitOf(best->limit, solver.ruleAt(best->limit, conflict, best->at)),
                             best->approached || onAdmissibleWall(solver, best->at), portsAt(solver.setup, best->at)};
    }
    return plan;
}

std::optional<DualMargin> dualMarginAt(const MixerDescription& stage1, const MixerDescription& stage2,
                                       const DualInputs& inputs, const DualPoint& at) {
    const Setup<Rational> setup = setupOf<Rational>(stage1, stage2, inputs);
    const bool node = inputs.if1Window || inputs.if1Passband || inputs.if1Mask;
    std::optional<DualMargin> result;
    for (const DualTuple& tuple : dualTuplesOf(stage1, stage2, inputs)) {
        for (std::size_t s = 0; s < setup.sweeps.size(); ++s) {
            std::uint32_t piece = 0;
            forEachPieceOf(setup, tuple, s, setup.limits[s], [&](ConflictRule rule, const auto& conditions,
                                                                  std::size_t part) {
                const std::uint32_t k = piece++;
                const std::optional<Rational> m = exact::dualConflictOf(conditions).marginAt(at.p, at.q);
                if (!m || (result && !(*m < result->margin))) return;
                DualRule named = ruleOf(rule);
                if (rule != ConflictRule::birdie && node) {
                    const std::optional<Rational> without =
                        conflictOf(setup, tuple, s, k, static_cast<std::uint32_t>(part), false).marginAt(at.p, at.q);
                    if (without && *without < *m) named = DualRule::if1;
                }
                result = DualMargin{*m, {tuple, static_cast<int>(s) + 1, named}};
            });
        }
    }
    return result;
}

}  // namespace mixchart
