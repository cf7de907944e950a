#include "model/Bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/SpurLine.h"

namespace mixchart {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The swept frequencies at which one product counts: an interval whose ends may be open.
struct Forbidden {
    double low = -infinity;
    bool lowClosed = false;
    double high = infinity;
    bool highClosed = false;

    bool empty() const { return low > high || (low == high && !(lowClosed && highClosed)); }

    // Keeps only what lies at or above (closed) or above (open) a bound; and below it.
    void keepAtLeast(double bound, bool closed) {
        if (bound > low || (bound == low && !closed)) {
            low = bound;
            lowClosed = closed;
        }
    }
    void keepAtMost(double bound, bool closed) {
        if (bound < high || (bound == high && !closed)) {
            high = bound;
            highClosed = closed;
        }
    }
};

// Where offset(F) = slope F + intercept passes |offset| <= guard and F + offset > 0.
Forbidden forbiddenBy(double slope, double intercept, double guard) {
    Forbidden f;
    if (slope == 0) {
        if (std::fabs(intercept) > guard) return {0, false, -1, false};
    } else {
        const double a = (-guard - intercept) / slope;
        const double b = (guard - intercept) / slope;
        f.keepAtLeast(std::min(a, b), true);
        f.keepAtMost(std::max(a, b), true);
    }
    // The spur frequency (1 + slope) F + intercept above zero: a half-line, or everywhere or
    // nowhere when it does not change with F.
    const double growth = 1 + slope;
    if (growth == 0) {
        if (!(intercept > 0)) return {0, false, -1, false};
    } else if (growth > 0) {
        f.keepAtLeast(-intercept / growth, false);
    } else {
        f.keepAtMost(-intercept / growth, false);
    }
    return f;
}

}  // namespace

std::vector<Band> spurFreeBands(const MixerDescription& mixer, float sweepMin, float sweepMax, float guard) {
    const double from = sweepMin, to = sweepMax;
    std::vector<Forbidden> forbidden;
    if (mixer.fixedCase != FixedCase::none) {
        const SpurProduct wanted{static_cast<std::int16_t>(mixer.inSign > 0 ? 1 : -1),
                                 static_cast<std::int16_t>(mixer.loSign > 0 ? 1 : -1)};
        forEachProduct(mixer, [&](SpurProduct product) {
            if (product == wanted || isBirdie(mixer.side, product)) return;
            if (mixer.levels && belowFloor(*mixer.levels, product)) return;
            const SpurLine line(mixer, product);
            Forbidden f = forbiddenBy(line.slope(), line.intercept(), guard);
            f.keepAtLeast(from, true);
            f.keepAtMost(to, true);
            if (!f.empty()) forbidden.push_back(f);
        });
    }
    // Closed starts before open ones at the same frequency: they cover that frequency too.
    std::sort(forbidden.begin(), forbidden.end(), [](const Forbidden& a, const Forbidden& b) {
        return a.low < b.low || (a.low == b.low && a.lowClosed && !b.lowClosed);
    });
    std::vector<Band> bands;
    double reach = from;  // covered up to here; whether this point itself is covered:
    bool reachCovered = false;
    for (const Forbidden& f : forbidden) {
        if (reach < f.low || (reach == f.low && !reachCovered && !f.lowClosed)) bands.push_back({reach, f.low});
        if (f.high > reach) {
            reach = f.high;
            reachCovered = f.highClosed;
        } else if (f.high == reach) {
            reachCovered = reachCovered || f.highClosed;
        }
    }
    if (reach < to || (reach == to && !reachCovered)) bands.push_back({reach, to});
    return bands;
}

}  // namespace mixchart
