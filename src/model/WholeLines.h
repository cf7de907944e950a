// The plan's conflicts and their margin's envelope in whole numbers, the fast path of the exact
// answer. Each rule's conditions, scaled to whole coefficients, lose F by Fourier-Motzkin
// elimination in 128-bit integers; what is left is a domain of P and lines
// (slope * P + intercept) / den with whole parts. The envelope (Envelope.h) is then built from
// exact predicates on those lines alone: a node's P is an end of a domain or where two lines cross,
// and a node's value is a line's value there, compared as the sign of two lines' difference. No
// value is ever formed, so the numbers stay within bounds that the parts' bounds prove (below),
// and nothing needs an overflow check or a reduction. The answers are those of Envelope.h over
// the same conflicts, node for node.
//
// Bounds: a line's |slope| and den are below 2^15 and its |intercept| below 2^65; a point is
// num / den with |num| < 2^81 and 0 < den < 2^31 (a domain's end -d/b is within that, and so is a
// crossing). Then comparing two points takes products below 2^112; a crossing's parts are below
// 2^81 and 2^31; and the sign of two lines' difference at a point takes a sum below 2^113.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/Exact.h"
#include "model/Interval.h"

namespace mixchart::whole {

using exact::Overflow;
using exact::Wide;

inline constexpr Wide coefficientLimit = Wide(1) << 15;  // a line's |slope| and den
inline constexpr Wide constantLimit = Wide(1) << 65;     // a line's |intercept|, a domain's constant
inline constexpr Wide pointLimit = Wide(1) << 81;        // a point's |num|
inline constexpr Wide pointDenominatorLimit = Wide(1) << 31;

// num / den, den > 0.
struct Point {
    Wide num = 0;
    Wide den = 1;

    friend bool operator<(const Point& a, const Point& b) { return a.num * b.den < b.num * a.den; }
    friend bool operator>(const Point& a, const Point& b) { return b < a; }
    friend bool operator<=(const Point& a, const Point& b) { return !(b < a); }
    friend bool operator>=(const Point& a, const Point& b) { return !(a < b); }
    friend bool operator==(const Point& a, const Point& b) { return a.num * b.den == b.num * a.den; }
};

// Within the points' bounds, or Overflow.
inline Point boundedPoint(Wide num, Wide den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (den == 0 || den >= pointDenominatorLimit || num >= pointLimit || num <= -pointLimit) throw Overflow{};
    return {num, den};
}

// (slope * x + intercept) / den, den > 0; the slope and den within 32 bits by their bounds.
struct Line {
    Wide intercept;
    std::int32_t slope;
    std::int32_t den;

    static Line of(Wide slope, Wide intercept, Wide den) {
        return {intercept, static_cast<std::int32_t>(slope), static_cast<std::int32_t>(den)};
    }
};

// -1, 0 or 1 as a is below, at or above b.
inline int compare(const Point& a, const Point& b) {
    const Wide left = a.num * b.den, right = b.num * a.den;
    return left < right ? -1 : left > right ? 1 : 0;
}

// The sign of a - b at x.
inline int differenceAt(const Line& a, const Line& b, const Point& x) {
    const Wide slopes = std::int64_t{a.slope} * b.den - std::int64_t{b.slope} * a.den;
    const Wide v = slopes * x.num + (a.intercept * b.den - b.intercept * a.den) * x.den;
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

inline bool steeper(const Line& a, const Line& b) {
    return std::int64_t{a.slope} * b.den > std::int64_t{b.slope} * a.den;
}

inline bool sameLine(const Line& a, const Line& b) {
    return std::int64_t{a.slope} * b.den == std::int64_t{b.slope} * a.den && a.intercept * b.den == b.intercept * a.den;
}

// Where two lines of different slopes meet.
inline Point crossing(const Line& a, const Line& b) {
    Wide num = b.intercept * a.den - a.intercept * b.den,
         den = std::int64_t{a.slope} * b.den - std::int64_t{b.slope} * a.den;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return {num, den};
}

// An interval of P whose ends may be open.
using Interval = mixchart::Interval<Point>;

// What is left of it where b * P + d >= 0, or > 0 when strict (|b| < 2^15, |d| < 2^65).
inline void meet(Interval& interval, Wide b, Wide d, bool strict) {
    if (b == 0) {
        if (d < 0 || (strict && d == 0)) interval.none = true;
        return;
    }
    interval.meetRoot(b > 0 ? 1 : -1, b > 0 ? Point{-d, b} : Point{d, -b}, strict);
}

// f * F + p * P + t * t + constant >= 0, or > 0 when strict, in whole numbers.
struct Condition {
    Wide f, p, t, constant;
    bool strict = false;
};

// The same without F: p * P + t * t + constant >= 0.
struct Projected {
    Wide p, t, constant;
    bool strict = false;
};

// A rule's conditions, scaled to whole numbers (at most nine), and what Fourier-Motzkin elimination
// of F leaves of them (at most twenty: those without F, and each lower bound of F against each
// upper bound).
inline constexpr std::size_t maxConditions = 9;
inline constexpr std::size_t maxProjected = 20;

struct Conditions {
    std::array<Condition, maxConditions> items;  // the first `size` of them
    std::size_t size = 0;
};

// The conditions on P and t that hold exactly where some F meets all of them. A condition's
// |coefficients| below 2^31 and |constant| below 2^90 keep every product below 2^122.
inline std::size_t withoutFirst(const Conditions& conditions, std::array<Projected, maxProjected>& result) {
    std::size_t count = 0;
    const std::span<const Condition> all(conditions.items.data(), conditions.size);
    for (const Condition& c : all) {
        if (c.f == 0) result[count++] = {c.p, c.t, c.constant, c.strict};
    }
    for (const Condition& lower : all) {
        if (lower.f <= 0) continue;
        for (const Condition& upper : all) {
            if (upper.f >= 0) continue;
            const Wide wl = -upper.f, wu = lower.f;
            result[count++] = {wl * lower.p + wu * upper.p, wl * lower.t + wu * upper.t,
                               wl * lower.constant + wu * upper.constant, lower.strict || upper.strict};
        }
    }
    return count;
}

// One rule's conflict over P: where it can count, its lines (in the shared pool, from `first`,
// `count` of them; its margin is their largest) and the closure of where it counts.
struct Conflict {
    Interval domain;
    std::size_t first = 0;
    std::size_t count = 0;
    std::optional<std::pair<Point, Point>> shadow;
};

inline bool bounded(Wide value, Wide limit) { return -limit < value && value < limit; }

// The conflict of the conditions over `range`, its lines added to `lines`; none where it cannot
// count. Overflow where what is left is beyond the bounds.
inline std::optional<Conflict> conflictOf(const Conditions& conditions, const Interval& range,
                                          std::vector<Line>& lines) {
    std::array<Projected, maxProjected> projected;
    const std::size_t count = withoutFirst(conditions, projected);
    Conflict conflict{range, lines.size(), 0, std::nullopt};
    Interval counts = range;
    for (std::size_t k = 0; k < count; ++k) {
        const Projected& c = projected[k];
        if (!bounded(c.p, coefficientLimit) || !bounded(c.t, coefficientLimit) || !bounded(c.constant, constantLimit)) {
            lines.resize(conflict.first);
            throw Overflow{};
        }
        meet(counts, c.p, c.constant, c.strict);
        if (c.t == 0) {
            meet(conflict.domain, c.p, c.constant, c.strict);
        } else if (c.t > 0) {
            lines.push_back(Line::of(-c.p, -c.constant, c.t));
        } else {
            lines.push_back(Line::of(c.p, c.constant, -c.t));
        }
    }
    conflict.count = lines.size() - conflict.first;
    if (conflict.domain.empty()) {
        lines.resize(conflict.first);
        return std::nullopt;
    }
    if (!counts.empty()) conflict.shadow = std::pair{counts.low, counts.high};
    return conflict;
}

// A breakpoint of a margin: its value is `value`'s at x (none: +infinity), and it follows `next`
// up to the next breakpoint (none: +infinity).
struct Node {
    Point x;
    const Line* value;
    const Line* next;
};

namespace detail {

inline bool sameNext(const Line* a, const Line* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a == b || sameLine(*a, *b);
}

// Whether the values of two lines at x (none: +infinity) are equal.
inline bool sameValue(const Line* a, const Line* b, const Point& x) {
    if (a == nullptr || b == nullptr) return a == b;
    return a == b || differenceAt(*a, *b, x) == 0;
}

// The lesser of two values at x, the first where they are equal.
inline const Line* lesser(const Line* a, const Line* b, const Point& x) {
    if (a == nullptr) return b;
    if (b == nullptr) return a;
    return differenceAt(*b, *a, x) < 0 ? b : a;
}

// Appends a node to the envelope begun at `start` unless it only continues the line before it;
// the last node is always kept.
inline void append(std::vector<Node>& out, std::size_t start, const Node& node, bool last = false) {
    if (out.size() > start && !last) {
        const Node& before = out.back();
        if (sameNext(before.next, node.next) && sameValue(node.value, before.next, node.x)) return;
    }
    out.push_back(node);
}

}  // namespace detail

// A margin over [low, high] that is +infinity outside the domain and at its open ends, and the
// largest of the lines inside it (at least one), appended to `out`.
inline void largestOf(const Interval& domain, std::span<const Line> lines, const Point& low, const Point& high,
                      std::vector<Node>& out) {
    const std::size_t start = out.size();
    if (low < domain.low) detail::append(out, start, {low, nullptr, nullptr});
    // The largest line at x, and of those the steepest, which stays largest just after x.
    const auto largestAt = [&](const Point& x) {
        const Line* best = &lines.front();
        for (const Line& line : lines) {
            const int sign = differenceAt(line, *best, x);
            if (sign > 0 || (sign == 0 && steeper(line, *best))) best = &line;
        }
        return best;
    };
    const Line* line = largestAt(domain.low);
    Point x = domain.low;
    detail::append(out, start, {x, domain.lowOpen ? nullptr : line, domain.low < domain.high ? line : nullptr},
                   x == high);
    while (true) {
        // The next steeper line to overtake it, the first and then the steepest.
        const Line* overtaking = nullptr;
        Point at = domain.high;
        for (const Line& other : lines) {
            if (!steeper(other, *line)) continue;
            const Point cross = crossing(*line, other);
            if (!(cross > x) || cross > at) continue;
            if (overtaking == nullptr || cross < at || steeper(other, *overtaking)) {
                overtaking = &other;
                at = cross;
            }
        }
        if (overtaking == nullptr || !(at < domain.high)) break;
        line = overtaking;
        x = at;
        detail::append(out, start, {x, line, line});
    }
    if (domain.low < domain.high) {
        detail::append(out, start, {domain.high, domain.highOpen ? nullptr : largestAt(domain.high), nullptr},
                       domain.high == high);
    }
    if (domain.high < high) detail::append(out, start, {high, nullptr, nullptr}, true);
}

// The lesser of two margins over the same [low, high], pointwise, appended to `out`.
inline void lesserEnvelope(std::span<const Node> a, std::span<const Node> b, std::vector<Node>& out) {
    using detail::append;
    using detail::lesser;
    const std::size_t start = out.size();
    std::size_t i = 0, j = 0;             // the nodes at or before x
    int order = compare(a[0].x, b[0].x);  // of the next nodes of each
    while (true) {
        const Point x = order <= 0 ? a[i].x : b[j].x;
        // Moving on: the node at x, or the line through x.
        const bool atA = order <= 0, atB = order >= 0;
        const Line* va = atA ? a[i].value : a[i - 1].next;
        const Line* vb = atB ? b[j].value : b[j - 1].next;
        const Line* la = atA ? a[i].next : a[i - 1].next;
        const Line* lb = atB ? b[j].next : b[j - 1].next;
        if (atA) ++i;
        if (atB) ++j;
        if (i == a.size() || j == b.size()) {
            append(out, start, {x, lesser(va, vb, x), nullptr}, true);
            return;
        }
        order = compare(a[i].x, b[j].x);
        const Point& end = order <= 0 ? a[i].x : b[j].x;
        if (la == nullptr || lb == nullptr) {
            append(out, start, {x, lesser(va, vb, x), la != nullptr ? la : lb});
            continue;
        }
        // The sign of la - lb at both ends of (x, end) says which is lower, or where they cross.
        const int before = differenceAt(*la, *lb, x), after = differenceAt(*la, *lb, end);
        if (before <= 0 && after <= 0) {
            append(out, start, {x, lesser(va, vb, x), la});
        } else if (before >= 0 && after >= 0) {
            append(out, start, {x, lesser(va, vb, x), lb});
        } else {
            const Point cross = crossing(*la, *lb);
            append(out, start, {x, lesser(va, vb, x), before < 0 ? la : lb});
            append(out, start, {cross, la, before < 0 ? lb : la});
        }
    }
}

// The least of the conflicts' margins over [low, high], pointwise (+infinity where there are
// none): merged as a merge sort merges, bottom up, each merge of two of like size, the envelopes
// waiting for their partner in one buffer for each size, which every merge reuses.
template <typename Conflicts>
std::vector<Node> leastOf(const Conflicts& conflicts, const std::vector<Line>& lines, const Point& low,
                          const Point& high) {
    if (conflicts.empty()) {
        if (low == high) return {{low, nullptr, nullptr}};
        return {{low, nullptr, nullptr}, {high, nullptr, nullptr}};
    }
    std::vector<std::vector<Node>> waiting;  // waiting[r]: the merge of 2^r conflicts, or empty
    std::vector<Node> carried, merged;
    const auto merge = [&](std::vector<Node>& into, const std::vector<Node>& a, const std::vector<Node>& b) {
        into.clear();
        lesserEnvelope(a, b, into);
    };
    for (const Conflict& conflict : conflicts) {  // each a Conflict, or made of one
        carried.clear();
        largestOf(conflict.domain, std::span(lines).subspan(conflict.first, conflict.count), low, high, carried);
        std::size_t rank = 0;
        for (; rank < waiting.size() && !waiting[rank].empty(); ++rank) {
            merge(merged, waiting[rank], carried);
            waiting[rank].clear();
            std::swap(carried, merged);
        }
        if (rank == waiting.size()) waiting.emplace_back();
        std::swap(waiting[rank], carried);
    }
    // What is left, the later conflicts' envelope second, as in every merge.
    std::vector<Node> result;
    for (std::vector<Node>& envelope : waiting) {
        if (envelope.empty()) continue;
        if (result.empty()) {
            std::swap(result, envelope);
            continue;
        }
        merge(merged, envelope, result);
        std::swap(result, merged);
    }
    return result;
}

}  // namespace mixchart::whole
