// A margin against one unknown as the lower envelope of linear pieces: the largest of some lines
// over a domain (one conflict's margin, convex), the least of such margins (the margin of them
// all), its value anywhere and its peak, in any of the exact numbers (Exact.h).
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/Interval.h"

namespace mixchart {

// g = slope * x + intercept.
template <typename Number>
struct Line {
    Number slope;
    Number intercept;

    Number at(const Number& x) const { return slope * x + intercept; }
    bool operator==(const Line&) const = default;
};

// A margin against one unknown over [low, high], piecewise linear: its value at each breakpoint
// and the line it follows up to the next one (none: +infinity). Where a conflict can start or
// stop counting, the value there may stand above the lines on either side, as the infimum there
// is taken without it.
template <typename Number>
struct Node {
    Number x;
    std::optional<Number> value;
    std::optional<Line<Number>> next;
};

template <typename Number>
using Envelope = std::vector<Node<Number>>;

template <typename Number>
std::optional<Number> valueOn(const std::optional<Line<Number>>& line, const Number& x) {
    if (!line) return std::nullopt;
    return line->at(x);
}

template <typename Number>
std::optional<Number> lesser(const std::optional<Number>& a, const std::optional<Number>& b) {
    if (!a) return b;
    if (!b) return a;
    return *b < *a ? b : a;
}

// Appends a node unless it only continues the line before it; the last node, at the end of the
// closure, is always kept.
template <typename Number>
void append(Envelope<Number>& envelope, Node<Number> node, bool last = false) {
    if (!envelope.empty() && !last) {
        const Node<Number>& before = envelope.back();
        if (before.next == node.next && node.value == valueOn(before.next, node.x)) return;
    }
    envelope.push_back(std::move(node));
}

// A margin over [low, high] that is +infinity outside `domain` and at its open ends, and the
// largest of `lines` inside it (at least one line).
template <typename Number>
Envelope<Number> largestOf(const Interval<Number>& domain, const std::vector<Line<Number>>& lines, const Number& low,
                           const Number& high) {
    Envelope<Number> envelope;
    if (low < domain.low) append(envelope, {low, std::nullopt, std::nullopt});
    // The largest line at x, and of those the steepest, which stays largest just after x.
    const auto largestAt = [&](const Number& x) {
        const Line<Number>* best = &lines.front();
        Number value = best->at(x);
        for (const Line<Number>& line : lines) {
            const Number v = line.at(x);
            if (v > value || (v == value && line.slope > best->slope)) {
                best = &line;
                value = v;
            }
        }
        return std::pair<const Line<Number>*, Number>{best, value};
    };
    auto [line, value] = largestAt(domain.low);
    Number x = domain.low;
    append(envelope,
           {x, domain.lowOpen ? std::nullopt : std::optional<Number>(value),
            domain.low < domain.high ? std::optional<Line<Number>>(*line) : std::nullopt},
           x == high);
    while (true) {
        // The next steeper line to overtake it, the first and then the steepest.
        const Line<Number>* overtaking = nullptr;
        Number at = domain.high;
        for (const Line<Number>& other : lines) {
            if (!(other.slope > line->slope)) continue;
            const Number cross = (line->intercept - other.intercept) / (other.slope - line->slope);
            if (!(cross > x) || cross > at) continue;
            if (overtaking == nullptr || cross < at || other.slope > overtaking->slope) {
                overtaking = &other;
                at = cross;
            }
        }
        if (overtaking == nullptr || !(at < domain.high)) break;
        line = overtaking;
        x = at;
        append(envelope, {x, std::optional<Number>(line->at(x)), std::optional<Line<Number>>(*line)});
    }
    if (domain.low < domain.high) {
        append(envelope,
               {domain.high, domain.highOpen ? std::nullopt : std::optional<Number>(largestAt(domain.high).second),
                std::nullopt},
               domain.high == high);
    }
    if (domain.high < high) append(envelope, {high, std::nullopt, std::nullopt}, true);
    return envelope;
}

// The lesser of two margins over the same [low, high], pointwise.
template <typename Number>
Envelope<Number> lesserEnvelope(const Envelope<Number>& a, const Envelope<Number>& b) {
    Envelope<Number> result;
    result.reserve(a.size() + b.size());
    std::size_t i = 0, j = 0;  // the nodes at or before x
    while (true) {
        const Number x = a[i].x < b[j].x ? a[i].x : b[j].x;
        // Moving on: the node at x, or the line through x.
        const std::optional<Number> va = a[i].x == x ? a[i].value : valueOn(a[i - 1].next, x);
        const std::optional<Number> vb = b[j].x == x ? b[j].value : valueOn(b[j - 1].next, x);
        const std::optional<Line<Number>>& la = a[i].x == x ? a[i].next : a[i - 1].next;
        const std::optional<Line<Number>>& lb = b[j].x == x ? b[j].next : b[j - 1].next;
        if (a[i].x == x) ++i;
        if (b[j].x == x) ++j;
        if (i == a.size() || j == b.size()) {
            append(result, {x, lesser(va, vb), std::nullopt}, true);
            return result;
        }
        const Number end = a[i].x < b[j].x ? a[i].x : b[j].x;
        if (!la || !lb) {
            append(result, {x, lesser(va, vb), la ? la : lb});
            continue;
        }
        // The sign of la - lb at both ends of (x, end) says which is lower, or where they cross.
        const Line<Number> difference{la->slope - lb->slope, la->intercept - lb->intercept};
        const Number before = difference.at(x), after = difference.at(end);
        if (!(before > Number(0)) && !(after > Number(0))) {
            append(result, {x, lesser(va, vb), la});
        } else if (!(before < Number(0)) && !(after < Number(0))) {
            append(result, {x, lesser(va, vb), lb});
        } else {
            const Number cross = -difference.intercept / difference.slope;
            append(result, {x, lesser(va, vb), before < Number(0) ? la : lb});
            append(result, {cross, std::optional<Number>(la->at(cross)), before < Number(0) ? lb : la});
        }
    }
}

// The least of the margins over [low, high], pointwise: +infinity where there are none.
template <typename Number>
Envelope<Number> leastOf(std::vector<Envelope<Number>> envelopes, const Number& low, const Number& high) {
    if (envelopes.empty()) {
        if (low == high) return {{low, std::nullopt, std::nullopt}};
        return {{low, std::nullopt, std::nullopt}, {high, std::nullopt, std::nullopt}};
    }
    // Pairwise, as a merge sort merges, so that each merge is of two of like size.
    while (envelopes.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k + 1 < envelopes.size(); k += 2) {
            envelopes[kept++] = lesserEnvelope(envelopes[k], envelopes[k + 1]);
        }
        if (envelopes.size() % 2 == 1) envelopes[kept++] = std::move(envelopes.back());
        envelopes.resize(kept);
    }
    return std::move(envelopes.front());
}

// The margin at x, from the envelope.
template <typename Number>
std::optional<Number> envelopeAt(const Envelope<Number>& envelope, const Number& x) {
    const auto after = std::upper_bound(envelope.begin(), envelope.end(), x,
                                        [](const Number& v, const Node<Number>& node) { return v < node.x; });
    const Node<Number>& node = *(after - 1);
    return node.x == x ? node.value : valueOn(node.next, x);
}

template <typename Number>
struct Peak {
    Number at;
    std::optional<Number> margin;  // none: +infinity
    bool open = false;             // the margin is only approached at `at`, which is no plan
    bool fromAbove = false;        // and it is approached from above `at` (else from below)
};

// Where the margin is largest over [from, to], of which an end is no plan when said open:
// +infinity, at the lowest x of the closure of where it is; else its supremum, at the middle of
// the lowest stretch where the margin holds it (a flat top), or else at the lowest plan that
// reaches it, or else at the lowest x that it is approached towards (open), an end that is no
// plan or a point where the margin drops.
template <typename Number>
Peak<Number> peakOf(const Envelope<Number>& envelope, const Number& from, const Number& to, bool fromOpen = false,
                    bool toOpen = false) {
    // The stretches of [from, to] between breakpoints, each with its line (none: +infinity), and
    // the points inside and at the ends that are plans, each with its value.
    struct Stretch {
        Number a, b;
        std::optional<Line<Number>> line;
    };
    struct Point {
        Number x;
        std::optional<Number> value;
    };
    std::vector<Stretch> stretches;
    std::vector<Point> points;
    if (!fromOpen) points.push_back({from, envelopeAt(envelope, from)});
    for (std::size_t k = 0; k + 1 < envelope.size(); ++k) {
        const Node<Number>& node = envelope[k];
        const Number& next = envelope[k + 1].x;
        if (!(next > from)) continue;
        if (!(node.x < to)) break;
        if (node.x > from) points.push_back({node.x, node.value});
        stretches.push_back({node.x < from ? from : node.x, next < to ? next : to, node.next});
    }
    if (!toOpen && to > from) points.push_back({to, envelopeAt(envelope, to)});

    // +infinity over a stretch or at a point: the lowest such x.
    std::optional<Number> infinite;
    const auto lowest = [&](const Number& x) {
        if (!infinite || x < *infinite) infinite = x;
    };
    for (const Stretch& s : stretches) {
        if (!s.line && s.a < s.b) lowest(s.a);
    }
    for (const Point& p : points) {
        if (!p.value) lowest(p.x);
    }
    if (infinite) return {*infinite, std::nullopt, false};

    // The supremum: the largest value at a plan, or limit of a line at a stretch's end.
    std::optional<Number> supremum;
    const auto offer = [&](const Number& value) {
        if (!supremum || value > *supremum) supremum = value;
    };
    for (const Point& p : points) offer(*p.value);
    for (const Stretch& s : stretches) {
        if (s.line && s.a < s.b) {
            offer(s.line->at(s.a));
            offer(s.line->at(s.b));
        }
    }
    if (!supremum) return {from, std::nullopt, false};  // a single point that is no plan: nothing counts

    // The lowest flat top: stretches level at the supremum, joined by breakpoints at it.
    const auto valueAt = [&](const Number& x) -> std::optional<Number> {
        for (const Point& p : points) {
            if (p.x == x) return p.value;
        }
        return std::nullopt;  // no plan there
    };
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        const Stretch& s = stretches[k];
        const auto level = [&](const Stretch& t) {
            return t.line && t.a < t.b && signOf(t.line->slope) == 0 && t.line->intercept == *supremum;
        };
        if (!level(s)) continue;
        Number end = s.b;
        for (std::size_t j = k + 1; j < stretches.size() && level(stretches[j]) && valueAt(end) == supremum; ++j) {
            end = stretches[j].b;
        }
        return {(s.a + end) / Number(2), supremum, false};
    }
    // The lowest plan that reaches it.
    std::optional<Number> reached;
    for (const Point& p : points) {
        if (*p.value == *supremum && (!reached || p.x < *reached)) reached = p.x;
    }
    if (reached) return {*reached, supremum, false};
    // Only approached: the lowest end of a stretch whose line tends to it there.
    std::optional<Number> approached;
    bool fromAbove = false;
    for (const Stretch& s : stretches) {
        if (!s.line || !(s.a < s.b)) continue;
        for (const Number& x : {s.a, s.b}) {
            if (s.line->at(x) == *supremum && (!approached || x < *approached)) {
                approached = x;
                fromAbove = x == s.a;
            }
        }
    }
    return {*approached, supremum, true, fromAbove};
}

}  // namespace mixchart
