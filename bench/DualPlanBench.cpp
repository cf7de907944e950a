// The dual-conversion plan of a three-band receiver: orders 2 to 7 at each stage with every
// product, a window, a preselector a band and an IF1 window, P over 3000 and Q over 200, solved
// exactly; against a grid of 1000 x 1000 plans each evaluated in double precision as a fair
// stepping planner does (every tuple's least margin over every sweep solved at each plan), timed
// in the same run on a sample of its rows; the zones the grid misses (no grid plan inside them);
// and the dual command's peak memory as a process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/DualChain.h"
#include "model/DualPlan.h"
#include "model/Mixer.h"
#include "state/ProgramState.h"

namespace mixchart::bench {
namespace {

MixerDescription stageMixer(float type, float frequency) {
    ProgramState state;
    chooseConversionType(state, type);
    chooseFixedFrequency(state, 1, frequency);
    chooseOrders(state, 2, 7);
    state.allProducts = true;
    return describeMixer(state);
}

// Stage 1 up to an IF1 of 300 to 3300 (type 5), stage 2 down to an IF2 of 5 to 205 (type 1),
// three bands each behind its preselector, the IF1 filter a window of 10.
struct Receiver {
    MixerDescription stage1 = stageMixer(5, 1000), stage2 = stageMixer(1, 100);
    DualInputs inputs;

    Receiver() {
        inputs.pMin = 300;
        inputs.pMax = 3300;
        inputs.qMin = 5;
        inputs.qMax = 205;
        inputs.sweeps = {{20, 30}, {50, 54}, {144, 148}};
        inputs.guard = 1;
        for (const auto& [a, b] : inputs.sweeps) inputs.passbands.push_back({a - 2, b + 2});
        inputs.if1Window = Rational(10);
        inputs.minOrder1 = inputs.minOrder2 = 2;
        inputs.maxOrder1 = inputs.maxOrder2 = 7;
    }
};

// A tuple's frequencies as doubles a + f F + p P + q Q, for the grid.
struct Near {
    double f, p, q, a;
    double at(double ff, double pp, double qq) const { return a + f * ff + p * pp + q * qq; }
};

Near nearOf(const LinearForm<Rational, 3>& form, const Rational& constant = 0) {
    return {form[0].get_d(), form[1].get_d(), form[2].get_d(), constant.get_d()};
}

// What the grid evaluates of one tuple: the frequency at the IF1 node and at the swept side (or
// a birdie's tone and what it is measured against), each a line in F at a plan.
struct GridTuple {
    enum Kind { pair, birdie2, birdie1 } kind;
    Near node, spur, wanted;  // pair: Fy, Fx, the wanted frequency at the swept side
};

struct Line {
    double a, b;  // a + b F
    double at(double f) const { return a + b * f; }
};

// The fair grid: at each plan, every tuple's least margin over every sweep, from the ends of the
// sweep, the F where it stops being possible and where two of the lines its margin is made of
// meet.
class Grid {
public:
    explicit Grid(const Receiver& r) : inputs_(r.inputs) {
        const auto chain = exact::WantedChain<Rational>::of(r.stage1, r.stage2);
        if1_ = nearOf(chain.if1());
        if2_ = nearOf(chain.if2());
        lo1_ = nearOf(chain.lo1());
        lo2_ = nearOf(chain.lo2());
        input_ = chain.side == SpurSide::input;
        for (const exact::DualTuple& t : dualTuplesOf(r.stage1, r.stage2, r.inputs)) {
            const int n1 = t.first.n, m1 = t.first.m, n2 = t.second.n, m2 = t.second.m;
            if (input_ && n2 == 0) {
                tuples_.push_back({GridTuple::birdie2, {}, scaled(lo2_, std::abs(m2)), {}});
            } else if (input_ && n1 == 0) {
                GridTuple g{GridTuple::birdie1, scaled(lo1_, std::abs(m1)), {}, {}};
                g.spur = plus(scaled(g.node, n2), scaled(lo2_, m2));
                tuples_.push_back(g);
            } else {
                const auto fy = input_ ? chain.node(n2, m2) : chain.outputNode(n1, m1);
                const auto fx = input_ ? chain.response(n1, m1, n2, m2) : chain.outputSpur(n1, m1, n2, m2);
                tuples_.push_back({GridTuple::pair, nearOf(fy), nearOf(fx), input_ ? nearOf(chain.input()) : if2_});
            }
        }
        for (const auto& [a, b] : inputs_.sweeps) sweeps_.push_back({a.get_d(), b.get_d()});
        for (std::size_t s = 0; s < sweeps_.size(); ++s) {
            const std::optional<Passband> band = inputs_.passbandOf(s);
            bands_.push_back(band ? std::pair{band->low.get_d(), band->high.get_d()}
                                  : std::pair{std::numeric_limits<double>::quiet_NaN(), 0.0});
        }
        guard_ = inputs_.guard.get_d();
        window_ = inputs_.if1Window ? inputs_.if1Window->get_d() : -1;
    }

    // The margin at one plan.
    double marginAt(double p, double q) const {
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t s = 0; s < sweeps_.size(); ++s) {
            for (const GridTuple& t : tuples_) least = std::min(least, tupleMargin(t, s, p, q));
        }
        return least;
    }

private:
    static Near scaled(const Near& x, double k) { return {x.f * k, x.p * k, x.q * k, x.a * k}; }
    static Near plus(const Near& x, const Near& y) { return {x.f + y.f, x.p + y.p, x.q + y.q, x.a + y.a}; }
    static Line inF(const Near& x, double p, double q) { return {x.a + x.p * p + x.q * q, x.f}; }

    double tupleMargin(const GridTuple& t, std::size_t s, double p, double q) const {
        const auto [fa, fb] = sweeps_[s];
        const Line if1 = inF(if1_, p, q), if2 = inF(if2_, p, q);
        double fs[24];
        int count = 0;
        const auto root = [&](double a, double b) {
            if (b != 0) {
                const double f = -a / b;
                if (f > fa && f < fb) fs[count++] = f;
            }
        };
        fs[count++] = fa;
        fs[count++] = fb;
        const auto node = [&](const Line& y, double f) {
            return window_ >= 0 ? std::abs(y.at(f) - if1.at(f)) - window_ : -std::numeric_limits<double>::infinity();
        };
        if (t.kind == GridTuple::birdie2) {
            const Line d{inF(t.spur, p, q).a - if2.a, inF(t.spur, p, q).b - if2.b};
            root(d.a, d.b);
            double least = std::numeric_limits<double>::infinity();
            for (int i = 0; i < count; ++i) least = std::min(least, std::abs(d.at(fs[i])) - guard_);
            return least;
        }
        if (t.kind == GridTuple::birdie1) {
            const Line tone = inF(t.node, p, q), sum = inF(t.spur, p, q);
            root(sum.a, sum.b);
            root(sum.a - if2.a, sum.b - if2.b);
            root(sum.a + if2.a, sum.b + if2.b);
            root(tone.a - if1.a, tone.b - if1.b);
            // Where the birdie's own pieces meet the node's.
            if (window_ >= 0) {
                const Line own[] = {{sum.a - if2.a, sum.b - if2.b},
                                    {-sum.a - if2.a, -sum.b - if2.b},
                                    {if2.a - sum.a, if2.b - sum.b},
                                    {if2.a + sum.a, if2.b + sum.b}};
                for (const Line& o : own) {
                    for (const double side : {1.0, -1.0}) {
                        root(o.a - guard_ - side * (tone.a - if1.a) + window_, o.b - side * (tone.b - if1.b));
                    }
                }
            }
            double least = std::numeric_limits<double>::infinity();
            for (int i = 0; i < count; ++i) {
                const double own = std::abs(std::abs(sum.at(fs[i])) - if2.at(fs[i])) - guard_;
                least = std::min(least, std::max(own, node(tone, fs[i])));
            }
            return least;
        }
        const Line y = inF(t.node, p, q), x = inF(t.spur, p, q), w = inF(t.wanted, p, q);
        root(y.a, y.b);
        root(x.a, x.b);
        root(x.a - w.a, x.b - w.b);
        root(y.a - if1.a, y.b - if1.b);
        const auto [low, high] = bands_[s];
        const bool passband = !std::isnan(low);
        if (passband) {
            root(x.a - low, x.b);
            root(x.a - high, x.b);
            root(x.a - (low + high) / 2, x.b);
        }
        // Where the swept side's pieces meet the node's.
        for (const double sign : {1.0, -1.0}) {
            for (const double side : {1.0, -1.0}) {
                if (window_ < 0) break;
                root(sign * (x.a - w.a) - guard_ - side * (y.a - if1.a) + window_,
                     sign * (x.b - w.b) - side * (y.b - if1.b));
                if (passband) {
                    const double edge = sign > 0 ? -high : low;
                    root(sign * x.a + edge - side * (y.a - if1.a) + window_, sign * x.b - side * (y.b - if1.b));
                }
            }
        }
        double least = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i) {
            const double f = fs[i];
            if (y.at(f) < 0 || x.at(f) < 0) continue;
            const double n = node(y, f);
            least = std::min(least, std::max(std::abs(x.at(f) - w.at(f)) - guard_, n));
            if (passband) least = std::min(least, std::max(std::max(low - x.at(f), x.at(f) - high), n));
        }
        return least;
    }

    const DualInputs& inputs_;
    Near if1_{}, if2_{}, lo1_{}, lo2_{};
    bool input_ = true;
    std::vector<GridTuple> tuples_;
    std::vector<std::pair<double, double>> sweeps_, bands_;
    double guard_ = 0, window_ = -1;
};

constexpr int gridSide = 1000;
constexpr int sampleRows = 1;  // rows of the grid timed in each iteration, spread over Q

// Whether some plan of the grid lies inside the zone's outline (its holes aside): the zones the
// grid cannot see are those with none.
bool gridSees(const DualZone& zone, const DualInputs& in) {
    const DualRing& ring = zone.rings[0];
    const geometry::Extent extent = geometry::extentOf(ring);
    const double p0 = extent.pMin.get_d(), p1 = extent.pMax.get_d(), q0 = extent.qMin.get_d(), q1 = extent.qMax.get_d();
    const double P1 = in.pMin.get_d(), dp = (in.pMax.get_d() - P1) / (gridSide - 1);
    const double Q1 = in.qMin.get_d(), dq = (in.qMax.get_d() - Q1) / (gridSide - 1);
    for (int i = static_cast<int>(std::ceil((p0 - P1) / dp)); P1 + i * dp <= p1; ++i) {
        for (int j = static_cast<int>(std::ceil((q0 - Q1) / dq)); Q1 + j * dq <= q1; ++j) {
            const double x = P1 + i * dp, y = Q1 + j * dq;
            bool inside = false;
            for (std::size_t k = 0, n = ring.size(); k < n; ++k) {
                const double ax = ring[k].p.get_d(), ay = ring[k].q.get_d();
                const double bx = ring[(k + 1) % n].p.get_d(), by = ring[(k + 1) % n].q.get_d();
                if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) inside = !inside;
            }
            if (inside) return true;
        }
    }
    return false;
}

void DualPlanAgainstGrid(benchmark::State& bench) {
    const Receiver receiver;
    const Grid grid(receiver);
    const DualInputs& in = receiver.inputs;
    // The grid does all it must: its margin is the exact one at a plan.
    const DualPoint probe{Rational(1001), Rational(101)};
    const std::optional<DualMargin> exact = dualMarginAt(receiver.stage1, receiver.stage2, in, probe);
    if (!exact || std::abs(exact->margin.get_d() - grid.marginAt(1001, 101)) > 1e-9) {
        setupFailed("the grid's margin is not the exact one at (1001, 101)");
    }
    double exactSeconds = 0, gridSeconds = 0, sink = 0;
    std::size_t zones = 0, missed = 0;
    int row = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        const DualPlan plan = solveDual(receiver.stage1, receiver.stage2, in);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench.SetIterationTime(seconds);
        exactSeconds += seconds;
        zones = plan.zones.size();
        missed = static_cast<std::size_t>(
            std::count_if(plan.zones.begin(), plan.zones.end(), [&](const DualZone& z) { return !gridSees(z, in); }));
        const auto gridStart = std::chrono::steady_clock::now();
        for (int r = 0; r < sampleRows; ++r, row = (row + 379) % gridSide) {
            const double q = in.qMin.get_d() + Rational(in.qMax - in.qMin).get_d() * row / (gridSide - 1);
            for (int i = 0; i < gridSide; ++i) {
                sink += grid.marginAt(in.pMin.get_d() + Rational(in.pMax - in.pMin).get_d() * i / (gridSide - 1), q);
            }
        }
        gridSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - gridStart).count() *
                       (static_cast<double>(gridSide) / sampleRows);
    }
    benchmark::DoNotOptimize(sink);
    const double iterations = static_cast<double>(bench.iterations());
    bench.counters["grid_s"] = gridSeconds / iterations;
    bench.counters["grid_ratio"] = gridSeconds / exactSeconds;
    bench.counters["zones"] = static_cast<double>(zones);
    bench.counters["grid_missed"] = static_cast<double>(missed);
}
BENCHMARK(DualPlanAgainstGrid)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

// The dual command's peak memory, as a process.
void DualPlanPeak(benchmark::State& bench) {
    const std::vector<std::string> command{
        "dual",       "--type",  "5",          "--fixed",   "out=300:3300", "--orders", "2:7",
        "--type2",    "1",       "--fixed2",   "out=5:205", "--orders2",    "2:7",      "--sweep",
        "20:30",      "--sweep", "50:54",      "--sweep",   "144:148",      "--guard",  "1",
        "--passband", "18:32",   "--passband", "48:56",     "--passband",   "142:150",  "--if1-window",
        "10"};
    long peakKib = 0;
    for (auto _ : bench) peakKib = peakKibOf(command, true);
    if (peakKib == 0) bench.SkipWithError("the dual command's peak memory could not be measured");
    bench.counters["peak_rss_KiB"] = static_cast<double>(peakKib);
}
BENCHMARK(DualPlanPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench
