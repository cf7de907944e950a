// The dual-conversion plan's exact reference for the tests, from the physics of the two mixers
// alone: at a plan (P, Q) every frequency of the wanted chain and of a tuple is a line in the
// swept F; each rule's margin is a continuous piecewise-linear function of F made of a few such
// lines, so its infimum over a sweep is at an end, where the tuple stops being possible, or where
// two of its lines meet. In dB the margin at F is limit - level + the filters' rejections, lines
// that jump where a frequency meets a filter's edge: its infimum is at those points or towards
// them. No elimination and no geometry.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/DualPlan.h"
#include "model/Mixer.h"

namespace mixchart::reference {

// a + b * F at one plan.
struct InF {
    Rational a, b;

    Rational at(const Rational& f) const { return a + b * f; }
    InF operator+(const InF& o) const { return {a + o.a, b + o.b}; }
    InF operator-(const InF& o) const { return {a - o.a, b - o.b}; }
    InF operator*(const Rational& k) const { return {a * k, b * k}; }
    InF operator-() const { return {-a, -b}; }
};

inline InF constantInF(const Rational& k) { return {k, 0}; }

// The wanted chain at (P, Q): each stage makes out = si * in + sl * LO, its fixed port P or Q.
struct ChainAt {
    InF input, lo1, if1, lo2, if2;
    SpurSide side;
};

inline int signOf(float s) { return s > 0 ? 1 : -1; }

inline ChainAt chainAt(const MixerDescription& stage1, const MixerDescription& stage2, const Rational& p,
                       const Rational& q) {
    const int si1 = signOf(stage1.inSign), sl1 = signOf(stage1.loSign);
    const int si2 = signOf(stage2.inSign), sl2 = signOf(stage2.loSign);
    ChainAt c;
    c.input = {0, 1};
    if (stage1.fixedCase == FixedCase::fixedOutput) {
        c.if1 = constantInF(p);
        c.lo1 = (c.if1 - c.input * Rational(si1)) * Rational(sl1);  // out = si*in + sl*lo
    } else {
        c.lo1 = constantInF(p);
        c.if1 = c.input * Rational(si1) + c.lo1 * Rational(sl1);
    }
    if (stage2.fixedCase == FixedCase::fixedOutput) {
        c.if2 = constantInF(q);
        c.lo2 = (c.if2 - c.if1 * Rational(si2)) * Rational(sl2);
    } else {
        c.lo2 = constantInF(q);
        c.if2 = c.if1 * Rational(si2) + c.lo2 * Rational(sl2);
    }
    c.side = stage2.side;
    return c;
}

// What a rule's margin is made of: its value at F, and lines (in F) among which it changes from
// one to another.
struct MarginInF {
    std::vector<InF> lines;
    std::vector<InF> positive;  // where the tuple can be at all: each above zero
    // The margin at F, where the tuple can be.
    std::function<Rational(const Rational&)> at;
};

// The least of a rule's margin over the sweep, where the tuple can be there: at the sweep's ends,
// where a line of `positive` reaches zero and where two of its lines meet; none where the tuple can
// be nowhere in the sweep.
inline std::optional<Rational> leastOver(const MarginInF& m, const std::pair<Rational, Rational>& sweep) {
    std::vector<Rational> fs{sweep.first, sweep.second};
    const auto root = [&](const InF& d) {
        if (d.b != 0) fs.push_back(-d.a / d.b);
    };
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
        for (std::size_t j = i + 1; j < m.lines.size(); ++j) root(m.lines[i] - m.lines[j]);
    }
    for (const InF& p : m.positive) root(p);
    // The tuple can be somewhere in the sweep: somewhere inside it, or at a single F.
    const auto possible = [&](const Rational& f) {
        for (const InF& p : m.positive) {
            if (!(p.at(f) > 0)) return false;
        }
        return true;
    };
    std::sort(fs.begin(), fs.end());
    bool anywhere = false;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        if (fs[i] < sweep.first || fs[i] > sweep.second) continue;
        if (possible(fs[i])) anywhere = true;
        if (i + 1 < fs.size() && fs[i + 1] > fs[i] && fs[i + 1] <= sweep.second && possible((fs[i] + fs[i + 1]) / 2)) {
            anywhere = true;
        }
    }
    if (!anywhere) return std::nullopt;
    // The infimum over where it can be is the least over that set's closure: the margin is
    // continuous.
    std::optional<Rational> least;
    const auto closure = [&](const Rational& f) {
        for (const InF& p : m.positive) {
            if (p.at(f) < 0) return false;
        }
        return true;
    };
    for (const Rational& f : fs) {
        if (f < sweep.first || f > sweep.second || !closure(f)) continue;
        const Rational v = m.at(f);
        if (!least || v < *least) least = v;
    }
    return least;
}

inline Rational absOf(const Rational& x) { return x < 0 ? Rational(-x) : x; }

// The signed distance of x from [low, high]: negative inside.
inline Rational distanceFrom(const Rational& x, const Passband& band) {
    return std::max(Rational(band.low - x), Rational(x - band.high));
}

struct Filters {
    Rational guard;
    std::optional<Passband> passband;
    std::optional<Rational> nodeWindow;
    std::optional<Passband> nodePassband;
};

// The IF1 node's margin of the frequency y there, and the lines it is made of; none with no
// filter.
inline std::optional<Rational> nodeMargin(const Filters& filters, const InF& y, const InF& if1, const Rational& f) {
    if (filters.nodeWindow) return absOf(y.at(f) - if1.at(f)) - *filters.nodeWindow;
    if (filters.nodePassband) return distanceFrom(y.at(f), *filters.nodePassband);
    return std::nullopt;
}

inline void nodeLines(const Filters& filters, const InF& y, const InF& if1, std::vector<InF>& lines) {
    if (filters.nodeWindow) {
        lines.push_back(y - if1 - constantInF(*filters.nodeWindow));
        lines.push_back(if1 - y - constantInF(*filters.nodeWindow));
    }
    if (filters.nodePassband) {
        lines.push_back(constantInF(filters.nodePassband->low) - y);
        lines.push_back(y - constantInF(filters.nodePassband->high));
    }
}

// A pair of each stage's frequencies: Fy at the IF1 node, the spur Fx, and the wanted frequency
// it is measured against on the swept side (F on the input side, IF2 on the output side).
struct PairFrequencies {
    InF y, x, wanted;
};

inline PairFrequencies pairFrequencies(const ChainAt& c, exact::DualTuple t) {
    const int n1 = t.first.n, m1 = t.first.m, n2 = t.second.n, m2 = t.second.m;
    if (c.side == SpurSide::input) {
        const InF y = (c.if2 - c.lo2 * Rational(m2)) * (Rational(1) / n2);
        return {y, (y - c.lo1 * Rational(m1)) * (Rational(1) / n1), c.input};
    }
    const InF y = c.input * Rational(n1) + c.lo1 * Rational(m1);
    return {y, y * Rational(n2) + c.lo2 * Rational(m2), c.if2};
}

inline Rational largerOf(const Rational& a, const std::optional<Rational>& b) { return b && *b > a ? *b : a; }

// The least margin of a tuple at a plan over a sweep, over its rules; none where it can count
// nowhere.
inline std::optional<Rational> tupleMargin(const ChainAt& c, exact::DualTuple t,
                                           const std::pair<Rational, Rational>& sweep, const Filters& filters) {
    const int n1 = t.first.n, m1 = t.first.m, n2 = t.second.n, m2 = t.second.m;
    const Rational g = filters.guard;
    std::optional<Rational> least;
    const auto take = [&](const MarginInF& m) {
        const std::optional<Rational> v = leastOver(m, sweep);
        if (v && (!least || *v < *least)) least = v;
    };
    if (c.side == SpurSide::input && n2 == 0) {
        // A birdie of stage 2: |M2| LO2 against the output.
        const InF tone = c.lo2 * Rational(std::abs(m2));
        take({{tone - c.if2, c.if2 - tone}, {}, [=](const Rational& f) -> Rational {
                  return absOf(tone.at(f) - c.if2.at(f)) - g;
              }});
        return least;
    }
    if (c.side == SpurSide::input && n1 == 0) {
        // A birdie of stage 1: the tone |M1| LO1 at the IF1 node, taken by (N2, M2) to the output.
        const InF tone = c.lo1 * Rational(std::abs(m1));
        const InF s = tone * Rational(n2) + c.lo2 * Rational(m2);
        const InF guard = constantInF(g);
        std::vector<InF> lines{s - c.if2 - guard, c.if2 - s - guard, -s - c.if2 - guard, c.if2 + s - guard};
        nodeLines(filters, tone, c.if1, lines);
        take({lines, {}, [=](const Rational& f) -> Rational {
                  const Rational own = absOf(absOf(s.at(f)) - c.if2.at(f)) - g;
                  return largerOf(own, nodeMargin(filters, tone, c.if1, f));
              }});
        return least;
    }
    const PairFrequencies pair = pairFrequencies(c, t);
    const InF y = pair.y, x = pair.x, wanted = pair.wanted;
    std::vector<InF> window{x - wanted - constantInF(g), wanted - x - constantInF(g)};
    nodeLines(filters, y, c.if1, window);
    take({window, {y, x}, [=](const Rational& f) -> Rational {
              return largerOf(absOf(x.at(f) - wanted.at(f)) - g, nodeMargin(filters, y, c.if1, f));
          }});
    if (filters.passband) {
        const Passband band = *filters.passband;
        std::vector<InF> lines{constantInF(band.low) - x, x - constantInF(band.high)};
        nodeLines(filters, y, c.if1, lines);
        take({lines, {y, x}, [=](const Rational& f) -> Rational {
                  return largerOf(distanceFrom(x.at(f), band), nodeMargin(filters, y, c.if1, f));
              }});
    }
    return least;
}

// A mask's attenuation at f: linear between its points, its end points' beyond them.
inline Rational attenuationOf(const Mask& mask, const Rational& f) {
    const std::vector<MaskPoint>& points = mask.points;
    if (f <= points.front().frequency) return points.front().attenuation;
    if (f >= points.back().frequency) return points.back().attenuation;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const MaskPoint& a = points[i - 1];
        const MaskPoint& b = points[i];
        if (f <= b.frequency) return a.attenuation + (b.attenuation - a.attenuation) * (f - a.frequency) / (b.frequency - a.frequency);
    }
    return points.back().attenuation;
}

// The filters in dB: the swept side's ideal passband or mask (or none), the IF1 node's ideal
// window, passband or mask (or none).
struct DecibelFilters {
    Rational guard;
    std::optional<Passband> passband;
    const Mask* mask = nullptr;
    std::optional<Rational> nodeWindow;
    std::optional<Passband> nodePassband;
    const Mask* nodeMask = nullptr;
};

// A tuple's margin in dB as a function of F at one plan, made of a few lines: limit - level +
// the rejections, +infinity (none) where it does not count; and where in F it may change from
// one line to another or stop (every frequency it compares meeting an edge or a mask's point).
struct DecibelsInF {
    std::function<std::optional<Rational>(const Rational&)> at;
    std::vector<InF> breaks;  // each where it is zero
};

// Where the IF1 node passes y, its rejection of it relative to the wanted IF1; none where it
// stops it.
inline std::optional<Rational> nodeRejection(const DecibelFilters& filters, const InF& y, const InF& if1,
                                             const Rational& f) {
    if (filters.nodeWindow) {
        if (absOf(y.at(f) - if1.at(f)) > *filters.nodeWindow) return std::nullopt;
    } else if (filters.nodePassband) {
        if (y.at(f) < filters.nodePassband->low || y.at(f) > filters.nodePassband->high) return std::nullopt;
    } else if (filters.nodeMask) {
        return attenuationOf(*filters.nodeMask, y.at(f)) - attenuationOf(*filters.nodeMask, if1.at(f));
    }
    return Rational(0);
}

inline void nodeBreaks(const DecibelFilters& filters, const InF& y, const InF& if1, std::vector<InF>& breaks) {
    if (filters.nodeWindow) {
        breaks.push_back(y - if1 - constantInF(*filters.nodeWindow));
        breaks.push_back(y - if1 + constantInF(*filters.nodeWindow));
    }
    if (filters.nodePassband) {
        breaks.push_back(y - constantInF(filters.nodePassband->low));
        breaks.push_back(y - constantInF(filters.nodePassband->high));
    }
    if (filters.nodeMask) {
        for (const MaskPoint& point : filters.nodeMask->points) {
            breaks.push_back(y - constantInF(point.frequency));
            breaks.push_back(if1 - constantInF(point.frequency));
        }
    }
}

// The infimum over the sweep of a margin made of lines between its breaks: at each break, and
// towards each end of the stretches between them, where the line there is found from two points
// inside; none where it counts nowhere.
inline std::optional<Rational> infimumOver(const DecibelsInF& m, const std::pair<Rational, Rational>& sweep) {
    std::vector<Rational> fs{sweep.first, sweep.second};
    for (const InF& b : m.breaks) {
        if (b.b != 0) {
            const Rational f = -b.a / b.b;
            if (f > sweep.first && f < sweep.second) fs.push_back(f);
        }
    }
    std::sort(fs.begin(), fs.end());
    fs.erase(std::unique(fs.begin(), fs.end()), fs.end());
    std::optional<Rational> least;
    const auto offer = [&](const std::optional<Rational>& v) {
        if (v && (!least || *v < *least)) least = v;
    };
    for (std::size_t i = 0; i < fs.size(); ++i) {
        offer(m.at(fs[i]));
        if (i + 1 == fs.size()) continue;
        const Rational third = (fs[i + 1] - fs[i]) / 3;
        const std::optional<Rational> u = m.at(fs[i] + third), v = m.at(fs[i] + 2 * third);
        if (!u || !v) continue;
        offer(Rational(2 * *u - *v));
        offer(Rational(2 * *v - *u));
    }
    return least;
}

// The least margin in dB of a tuple at a plan over a sweep, its base limit - level given; none
// where it counts nowhere.
inline std::optional<Rational> tupleDecibels(const ChainAt& c, exact::DualTuple t,
                                             const std::pair<Rational, Rational>& sweep,
                                             const DecibelFilters& filters, const Rational& base) {
    const int n1 = t.first.n, m1 = t.first.m, n2 = t.second.n, m2 = t.second.m;
    const Rational g = filters.guard;
    const InF guard = constantInF(g);
    if (c.side == SpurSide::input && n2 == 0) {
        const InF d = c.lo2 * Rational(std::abs(m2)) - c.if2;
        return infimumOver({[=](const Rational& f) -> std::optional<Rational> {
                                if (absOf(d.at(f)) > g) return std::nullopt;
                                return base;
                            },
                            {d - guard, d + guard}},
                           sweep);
    }
    if (c.side == SpurSide::input && n1 == 0) {
        const InF tone = c.lo1 * Rational(std::abs(m1));
        const InF s = tone * Rational(n2) + c.lo2 * Rational(m2);
        std::vector<InF> breaks{s, s - c.if2 - guard, s - c.if2 + guard, s + c.if2 - guard, s + c.if2 + guard};
        nodeBreaks(filters, tone, c.if1, breaks);
        return infimumOver({[=](const Rational& f) -> std::optional<Rational> {
                                if (absOf(absOf(s.at(f)) - c.if2.at(f)) > g) return std::nullopt;
                                const std::optional<Rational> node = nodeRejection(filters, tone, c.if1, f);
                                if (!node) return std::nullopt;
                                return base + *node;
                            },
                            breaks},
                           sweep);
    }
    const PairFrequencies pair = pairFrequencies(c, t);
    const InF y = pair.y, x = pair.x, wanted = pair.wanted;
    std::vector<InF> breaks{y, x, x - wanted - guard, x - wanted + guard};
    if (filters.passband) {
        breaks.push_back(x - constantInF(filters.passband->low));
        breaks.push_back(x - constantInF(filters.passband->high));
    }
    if (filters.mask) {
        for (const MaskPoint& point : filters.mask->points) {
            breaks.push_back(x - constantInF(point.frequency));
            breaks.push_back(wanted - constantInF(point.frequency));
        }
    }
    nodeBreaks(filters, y, c.if1, breaks);
    return infimumOver({[=](const Rational& f) -> std::optional<Rational> {
                            if (!(y.at(f) > 0) || !(x.at(f) > 0)) return std::nullopt;
                            std::optional<Rational> swept;
                            if (absOf(x.at(f) - wanted.at(f)) <= g) {
                                swept = 0;
                            } else if (filters.passband) {
                                if (x.at(f) >= filters.passband->low && x.at(f) <= filters.passband->high) swept = 0;
                            } else if (filters.mask) {
                                swept = attenuationOf(*filters.mask, x.at(f)) -
                                        attenuationOf(*filters.mask, wanted.at(f));
                            }
                            const std::optional<Rational> node = nodeRejection(filters, y, c.if1, f);
                            if (!swept || !node) return std::nullopt;
                            return base + *swept + *node;
                        },
                        breaks},
                       sweep);
}

// A tuple's base margin in dB: the limit less both stages' levels, each the unlisted level but
// for a stage's wanted pair (0 dBc). The chains of the tests give no level tables.
inline Rational baseOf(const MixerDescription& stage1, const MixerDescription& stage2, const DecibelInputs& decibels,
                       exact::DualTuple t) {
    const auto level = [&](const MixerDescription& stage, SpurProduct product) {
        const SpurProduct wanted{static_cast<std::int16_t>(signOf(stage.inSign)),
                                 static_cast<std::int16_t>(signOf(stage.loSign))};
        return product == wanted ? Rational(0) : decibels.unlisted;
    };
    return decibels.limit - level(stage1, t.first) - level(stage2, t.second);
}

inline DecibelFilters decibelFiltersOf(const DualInputs& inputs, std::size_t sweep) {
    const DecibelInputs& decibels = *inputs.decibels;
    const Mask* mask = decibels.masks.empty() ? nullptr
                       : decibels.masks.size() == 1 ? &decibels.masks.front()
                                                    : &decibels.masks[sweep];
    return {inputs.guard,     inputs.passbandOf(sweep), mask, inputs.if1Window, inputs.if1Passband,
            inputs.if1Mask ? &*inputs.if1Mask : nullptr};
}

// Whether every frequency of the wanted chain is above zero over every sweep.
inline bool admissibleAt(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                         const Rational& p, const Rational& q) {
    const ChainAt c = chainAt(stage1, stage2, p, q);
    for (const auto& [a, b] : inputs.sweeps) {
        for (const Rational& f : {a, b}) {
            for (const InF& v : {c.lo1, c.if1, c.lo2, c.if2}) {
                if (!(v.at(f) > 0)) return false;
            }
        }
    }
    return true;
}

// Every pair of each stage, less the wanted tuple; a pair of stage 2 with N2 = 0 makes M2 LO2,
// which does not depend on stage 1: it is taken with stage 1's wanted pair alone.
inline std::vector<exact::DualTuple> everyTuple(const MixerDescription& stage1, const MixerDescription& stage2,
                                                int maxOrder1, int maxOrder2) {
    const auto pairs = [](const MixerDescription& stage, int maxOrder) {
        std::vector<SpurProduct> result;
        const SpurProduct wanted{static_cast<std::int16_t>(signOf(stage.inSign)),
                                 static_cast<std::int16_t>(signOf(stage.loSign))};
        for (int n = -maxOrder; n <= maxOrder; ++n) {
            for (int m = -maxOrder; m <= maxOrder; ++m) {
                const int order = std::abs(n) + std::abs(m);
                const SpurProduct product{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)};
                if ((order >= 2 && order <= maxOrder) || product == wanted) result.push_back(product);
            }
        }
        return std::pair{result, wanted};
    };
    const auto [first, wanted1] = pairs(stage1, maxOrder1);
    const auto [second, wanted2] = pairs(stage2, maxOrder2);
    std::vector<exact::DualTuple> tuples;
    for (const SpurProduct a : first) {
        for (const SpurProduct b : second) {
            if (!(a == wanted1 && b == wanted2) && (b.n != 0 || a == wanted1)) tuples.push_back({a, b});
        }
    }
    return tuples;
}

// The least margin of one tuple in one sweep (0-based) at a plan, in frequency or in dB as the
// inputs ask; none where it counts nowhere.
inline std::optional<Rational> tupleMarginAt(const MixerDescription& stage1, const MixerDescription& stage2,
                                             const DualInputs& inputs, exact::DualTuple t, std::size_t sweep,
                                             const Rational& p, const Rational& q) {
    const ChainAt c = chainAt(stage1, stage2, p, q);
    if (inputs.decibels) {
        return tupleDecibels(c, t, inputs.sweeps[sweep], decibelFiltersOf(inputs, sweep),
                             baseOf(stage1, stage2, *inputs.decibels, t));
    }
    const Filters filters{inputs.guard, inputs.passbandOf(sweep), inputs.if1Window, inputs.if1Passband};
    return tupleMargin(c, t, inputs.sweeps[sweep], filters);
}

// The margin at a plan: the least over tuples, sweeps and rules; none for +infinity.
inline std::optional<Rational> marginAt(const MixerDescription& stage1, const MixerDescription& stage2,
                                        const DualInputs& inputs, const std::vector<exact::DualTuple>& tuples,
                                        const Rational& p, const Rational& q) {
    std::optional<Rational> least;
    for (std::size_t s = 0; s < inputs.sweeps.size(); ++s) {
        for (const exact::DualTuple& t : tuples) {
            const std::optional<Rational> v = tupleMarginAt(stage1, stage2, inputs, t, s, p, q);
            if (v && (!least || *v < *least)) least = v;
        }
    }
    return least;
}

}  // namespace mixchart::reference
