// The plan's exact reference for the tests, from the physics of the mixer alone: the wanted plan
// and each product's spur frequency as lines in (F, P), a convex region's shadow on P from its
// vertices, the admissible P, and the zones that the products' shadows leave.
#pragma once

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MixerAnswers.h"
#include "model/Plan.h"

namespace mixchart::reference {

using testing::FixedPort;
using Sweep = std::pair<Rational, Rational>;

// The reference, from the physics of the mixer alone.

// f*F + p*P + c, in the swept frequency F and the unknown fixed frequency P.
struct Line {
    Rational f, p, c;

    Rational at(const Rational& ff, const Rational& pp) const { return f * ff + p * pp + c; }
    Line operator-(const Line& o) const { return {f - o.f, p - o.p, c - o.c}; }
    Line operator+(const Line& o) const { return {f + o.f, p + o.p, c + o.c}; }
    Line operator+(const Rational& k) const { return {f, p, c + k}; }
    Line operator*(const Rational& k) const { return {f * k, p * k, c * k}; }
};

inline const Line swept{1, 0, 0}, fixedP{0, 1, 0};

inline Line constant(const Rational& k) { return {0, 0, k}; }

struct Port {
    int type;
    FixedPort port;
};

// Fout = si*Fin + sl*Flo: type 1 Fin - Flo, 2 and 3 Flo - Fin, 4 and 5 Fin + Flo; types 1 and 2
// are down-converters.
inline int si(int type) { return type == 2 || type == 3 ? -1 : 1; }
inline int sl(int type) { return type == 1 ? -1 : 1; }

// The output is swept (and the spurs are output frequencies) with the input fixed, or the LO
// fixed in an up-converter; otherwise the input is swept and the spurs are input frequencies.
inline bool outputSide(const Port& s) { return s.port == FixedPort::in || (s.port == FixedPort::lo && s.type >= 3); }

struct Wanted {
    Line in, lo, out;
};

// The wanted plan, solving Fout = si*Fin + sl*Flo for the one port neither fixed (P) nor swept (F).
inline Wanted wantedOf(const Port& s) {
    const int a = si(s.type), b = sl(s.type);  // 1/a = a, 1/b = b
    switch (s.port) {
    case FixedPort::out: return {swept, (fixedP - swept * a) * b, fixedP};
    case FixedPort::in: return {fixedP, (swept - fixedP * a) * b, swept};
    case FixedPort::lo: break;
    }
    if (outputSide(s)) return {(swept - fixedP * b) * a, fixedP, swept};
    return {swept, fixedP, swept * a + fixedP * b};
}

// Fx of (N, M): N*Fx + M*Flo = Fout on the input side, Fx = N*Fin + M*Flo on the output side.
inline Line spurOf(const Port& s, int n, int m) {
    const Wanted w = wantedOf(s);
    if (outputSide(s)) return w.in * n + w.lo * Rational(m);
    return (w.out - w.lo * m) * (Rational(1) / n);
}

// line >= 0, or > 0 when strict.
struct Constraint {
    Line line;
    bool strict = false;
};

// The P of the region where every constraint holds, as a closed interval: the least and the
// greatest P of its vertices, which are the crossings of two constraints' lines that satisfy all
// of them. None when no vertex exists or a strict constraint is zero at every vertex.
inline std::optional<Sweep> projection(const std::vector<Constraint>& constraints) {
    std::vector<std::pair<Rational, Rational>> vertices;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        for (std::size_t j = i + 1; j < constraints.size(); ++j) {
            const Line &u = constraints[i].line, &v = constraints[j].line;
            const Rational det = u.f * v.p - v.f * u.p;
            if (det == 0) continue;
            const Rational f = (v.c * u.p - u.c * v.p) / det;
            const Rational p = (v.f * u.c - u.f * v.c) / det;
            if (std::all_of(constraints.begin(), constraints.end(),
                            [&](const Constraint& k) { return k.line.at(f, p) >= 0; })) {
                vertices.emplace_back(f, p);
            }
        }
    }
    if (vertices.empty()) return std::nullopt;
    for (const Constraint& k : constraints) {
        if (k.strict && std::none_of(vertices.begin(), vertices.end(),
                                     [&](const auto& q) { return k.line.at(q.first, q.second) > 0; })) {
            return std::nullopt;
        }
    }
    const auto [low, high] = std::minmax_element(vertices.begin(), vertices.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return Sweep{low->second, high->second};
}

struct Question {
    Port setup;
    ProductSet products;
    PlanInputs inputs;
};

inline MixerDescription mixerFor(const Question& q) {
    return testing::mixerOf(static_cast<float>(q.setup.type), q.setup.port, 1,
                            static_cast<float>(q.inputs.minOrder.get_d()),
                            static_cast<float>(q.inputs.maxOrder.get_d()), q.products);
}

// Where one product counts for one rule in one sweep, with its precedence for naming an end.
struct Forbidden {
    Rational low, high;
    std::tuple<int, int, int> order;
    ClosingProduct limit;
};

// The admissible P: every one of Fin, Flo, Fout above zero at both ends of every sweep (each is
// linear in F, so then at every F between).
struct Admissible {
    Rational low, high;
    bool lowOpen = false, highOpen = false;
};

inline std::optional<Admissible> admissibleOf(const Question& q) {
    const Wanted w = wantedOf(q.setup);
    Admissible a{q.inputs.fixedMin, q.inputs.fixedMax};
    for (const auto& [from, to] : q.inputs.sweeps) {
        for (const Line& line : {w.in, w.lo, w.out}) {
            for (const Rational& f : {from, to}) {
                // line.p * P + line.f * f > 0
                const Rational rest = line.f * f;
                if (line.p == 0) {
                    if (rest <= 0) return std::nullopt;
                } else if (const Rational zero = -rest / line.p; line.p > 0) {
                    if (zero >= a.low) a = {zero, a.high, true, a.highOpen};
                } else if (zero <= a.high) {
                    a = {a.low, zero, a.lowOpen, true};
                }
            }
        }
    }
    if (a.low > a.high || (a.low == a.high && (a.lowOpen || a.highOpen))) return std::nullopt;
    return a;
}

// Each rule's region, bounded by the sweep (0-based) and [P1, P2], projected on P: where the
// product counts by it, with its precedence for naming an end.
inline void addShadows(std::vector<Forbidden>& forbidden, const PlanInputs& in, std::size_t s, int enumeration,
                       SpurProduct product, std::vector<std::pair<ConflictRule, std::vector<Constraint>>> rules) {
    const int sweep = static_cast<int>(s) + 1;
    for (auto& [rule, constraints] : rules) {
        constraints.push_back({swept - constant(in.sweeps[s].first)});
        constraints.push_back({constant(in.sweeps[s].second) - swept});
        constraints.push_back({fixedP - constant(in.fixedMin)});
        constraints.push_back({constant(in.fixedMax) - fixedP});
        if (const auto shadow = projection(constraints)) {
            forbidden.push_back(
                {shadow->first, shadow->second, {enumeration, sweep, static_cast<int>(rule)}, {product, sweep, rule}});
        }
    }
}

// A reference margin at P and the product that leaves it.
struct ReferenceMargin {
    Rational margin;
    ClosingProduct limit;
};

inline std::optional<Rational> marginOnly(const std::optional<ReferenceMargin>& m) {
    if (!m) return std::nullopt;
    return m->margin;
}

// A piece of the plan's margin at the fraction t of the way along it; none where it is +infinity.
inline std::optional<Rational> segmentAt(const PlanSegment& segment, const Rational& t) {
    if (!segment.fromMargin) return std::nullopt;
    return *segment.fromMargin + t * (*segment.toMargin - *segment.fromMargin);
}

// The zones that the shadows leave of the admissible P, each end named by the first shadow in
// tie order that closes it there.
inline std::vector<PlanZone> zonesFrom(const PlanInputs& in, const Admissible& admissible,
                                       const std::vector<Forbidden>& forbidden) {
    // The admissible range cut at every end into points and the open gaps between them.
    std::vector<Rational> cuts{admissible.low, admissible.high};
    for (const Forbidden& f : forbidden) {
        for (const Rational& x : {f.low, f.high}) {
            if (admissible.low < x && x < admissible.high) cuts.push_back(x);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // Piece 2i is the point cuts[i], piece 2i + 1 the gap after it.
    const auto isFree = [&](std::size_t piece) {
        const Rational& a = cuts[piece / 2];
        if (piece % 2 == 0) {
            if ((a == admissible.low && admissible.lowOpen) || (a == admissible.high && admissible.highOpen)) {
                return false;
            }
            return std::none_of(forbidden.begin(), forbidden.end(),
                                [&](const Forbidden& f) { return f.low <= a && a <= f.high; });
        }
        const Rational& b = cuts[piece / 2 + 1];
        return std::none_of(forbidden.begin(), forbidden.end(),
                            [&](const Forbidden& f) { return f.low <= a && b <= f.high; });
    };
    const auto nameAt = [&](const Rational& at, bool closingFrom) -> std::optional<ClosingProduct> {
        if (at == in.fixedMin || at == in.fixedMax) return std::nullopt;
        if ((at == admissible.low && admissible.lowOpen) || (at == admissible.high && admissible.highOpen)) {
            return std::nullopt;
        }
        const Forbidden* first = nullptr;
        for (const Forbidden& f : forbidden) {
            if ((closingFrom ? f.high : f.low) == at && (first == nullptr || f.order < first->order)) first = &f;
        }
        if (first == nullptr) return std::nullopt;
        return first->limit;
    };
    std::vector<PlanZone> zones;
    const std::size_t pieces = 2 * cuts.size() - 1;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        if (!isFree(piece)) continue;
        std::size_t last = piece;
        while (last + 1 < pieces && isFree(last + 1)) ++last;
        const Rational from = cuts[piece / 2], to = cuts[(last + 1) / 2];
        if (from < to) zones.push_back({from, to, nameAt(from, true), nameAt(to, false)});
        piece = last;
    }
    return zones;
}

inline PlanInputs planInputs(Rational p1, Rational p2, std::vector<Sweep> sweeps, Rational guard,
                             std::optional<Passband> passband, int minOrder, int maxOrder) {
    return {.fixedMin = std::move(p1),
            .fixedMax = std::move(p2),
            .sweeps = std::move(sweeps),
            .guard = std::move(guard),
            .passband = std::move(passband),
            .minOrder = minOrder,
            .maxOrder = maxOrder};
}

// Random questions in decimals of up to two places.
inline Question randomQuestion(std::mt19937& random) {
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto decimal = [&](int low, int high) -> Rational {
        static const int scales[] = {1, 10, 100};
        const int scale = scales[integer(0, 2)];
        return Rational(integer(low * scale, high * scale)) / scale;
    };
    const auto positive = [&](int high) -> Rational {
        Rational value = decimal(0, high);
        return value == 0 ? Rational(1) / 100 : value;
    };
    Question q;
    q.setup = {integer(1, 5), static_cast<FixedPort>(integer(1, 3))};
    q.products = integer(0, 1) == 0 ? ProductSet::all : ProductSet::difference;
    const Rational p1 = decimal(-3, 15);
    std::vector<Sweep> sweeps;
    for (int s = integer(1, 3); s > 0; --s) {
        const Rational a = decimal(-1, 15);
        sweeps.emplace_back(a, a + positive(3));
    }
    std::optional<Passband> passband;
    if (integer(0, 1) == 0) {
        const Rational low = decimal(-1, 15);
        // Now and then one that ends at zero, where it passes no spur.
        passband = integer(0, 4) == 0 ? Passband{-decimal(0, 4), 0} : Passband{low, low + decimal(0, 4)};
    }
    const int minOrder = integer(1, 3);
    q.inputs = planInputs(p1, p1 + positive(20), std::move(sweeps),
                          integer(0, 2) == 0 ? Rational(0) : Rational(integer(0, 30)) / 100, passband, minOrder,
                          minOrder + integer(0, 3));
    return q;
}

inline std::string describe(const Question& q) {
    std::ostringstream out;
    out << "type " << q.setup.type << " port " << static_cast<int>(q.setup.port) << " products "
        << (q.products == ProductSet::all ? "all" : "difference") << " P " << q.inputs.fixedMin << ":"
        << q.inputs.fixedMax << " orders " << q.inputs.minOrder << ":" << q.inputs.maxOrder << " guard "
        << q.inputs.guard;
    for (const auto& [a, b] : q.inputs.sweeps) out << " sweep " << a << ":" << b;
    if (q.inputs.passband) out << " passband " << q.inputs.passband->low << ":" << q.inputs.passband->high;
    for (const Passband& passband : q.inputs.passbands) out << " passband " << passband.low << ":" << passband.high;
    return out.str();
}

}  // namespace mixchart::reference
