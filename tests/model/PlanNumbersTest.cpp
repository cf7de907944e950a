// The plan's fast numbers against GMP's rationals: the same questions answered by the whole
// numbers alone and by GMP's rationals throughout give the same answer, field for field, on
// inputs of many digits and near ties, where a bound of the whole numbers set too loose would
// let a 128-bit product wrap.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "PlanReference.h"
#include "model/Plan.h"

namespace mixchart {
namespace {

using reference::describe;
using reference::mixerFor;
using reference::Question;

// The two answers equal in every field.
void expectSamePlan(const Plan& fast, const Plan& exact) {
    ASSERT_EQ(fast.admissible.has_value(), exact.admissible.has_value());
    if (exact.admissible) {
        EXPECT_EQ(fast.admissible->low, exact.admissible->low);
        EXPECT_EQ(fast.admissible->lowOpen, exact.admissible->lowOpen);
        EXPECT_EQ(fast.admissible->high, exact.admissible->high);
        EXPECT_EQ(fast.admissible->highOpen, exact.admissible->highOpen);
    }
    ASSERT_EQ(fast.zones.size(), exact.zones.size());
    for (std::size_t z = 0; z < exact.zones.size(); ++z) EXPECT_TRUE(fast.zones[z] == exact.zones[z]) << "zone " << z;
    ASSERT_EQ(fast.best.has_value(), exact.best.has_value());
    if (exact.best) {
        EXPECT_EQ(fast.best->at, exact.best->at);
        EXPECT_EQ(fast.best->margin.margin, exact.best->margin.margin);
        EXPECT_EQ(fast.best->margin.limit, exact.best->margin.limit);
        EXPECT_EQ(fast.best->open, exact.best->open);
        ASSERT_EQ(fast.best->ports.size(), exact.best->ports.size());
        for (std::size_t s = 0; s < exact.best->ports.size(); ++s) {
            EXPECT_EQ(fast.best->ports[s].lo, exact.best->ports[s].lo);
            EXPECT_EQ(fast.best->ports[s].output, exact.best->ports[s].output);
        }
    }
    ASSERT_EQ(fast.margin.size(), exact.margin.size());
    for (std::size_t m = 0; m < exact.margin.size(); ++m) {
        EXPECT_EQ(fast.margin[m].from, exact.margin[m].from) << "piece " << m;
        EXPECT_EQ(fast.margin[m].to, exact.margin[m].to) << "piece " << m;
        EXPECT_EQ(fast.margin[m].fromMargin, exact.margin[m].fromMargin) << "piece " << m;
        EXPECT_EQ(fast.margin[m].toMargin, exact.margin[m].toMargin) << "piece " << m;
    }
}

// Random questions whose inputs have from 3 to 16 decimals (up to 18 significant digits: as whole
// numbers of their scale up to 2^59, beyond the 2^50 that the whole numbers take), and near
// ties: a sweep one last digit from another, a passband's edge one last digit from a sweep's, a
// guard of one last digit, orders up to 20 on wide ranges of P, in frequency and in dB.
Question manyDigitQuestion(std::mt19937& random) {
    const auto integer = [&](long low, long high) { return std::uniform_int_distribution<long>(low, high)(random); };
    const int decimals = static_cast<int>(integer(3, 16));
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
    const Rational unit(1, scale);
    // A value in [low, high] with `decimals` decimals, its digits drawn at random.
    const auto decimal = [&](long low, long high) -> Rational {
        return Rational(integer(low, high)) + Rational(integer(0, scale.get_si() - 1)) * unit;
    };
    Question q;
    q.setup = {static_cast<int>(integer(1, 5)), static_cast<testing::FixedPort>(integer(1, 3))};
    q.products = integer(0, 1) == 0 ? ProductSet::all : ProductSet::difference;
    const Rational p1 = decimal(-3, 15);
    std::vector<reference::Sweep> sweeps;
    for (long s = integer(1, 3); s > 0; --s) {
        if (!sweeps.empty() && integer(0, 2) == 0) {
            const auto [a, b] = sweeps.back();
            sweeps.emplace_back(a + unit, b + unit);  // one last digit from the one before
            continue;
        }
        const Rational a = decimal(-1, 15);
        sweeps.emplace_back(a, a + decimal(0, 3) + unit);
    }
    std::optional<Passband> passband;
    if (integer(0, 1) == 0) {
        const Rational low = integer(0, 2) == 0 ? sweeps.front().first - unit : decimal(-1, 15);
        passband = Passband{low, low + decimal(0, 4) + unit};
    }
    const long guard = integer(0, 3);
    const int minOrder = static_cast<int>(integer(1, 3));
    const int maxOrder = integer(0, 3) == 0 ? 20 : minOrder + static_cast<int>(integer(0, 4));
    q.inputs = reference::planInputs(p1, p1 + decimal(0, 40) + unit, std::move(sweeps),
                                     guard == 0   ? Rational(0)
                                     : guard == 1 ? unit
                                                  : decimal(0, 0),
                                     passband, minOrder, maxOrder);
    if (integer(0, 3) == 0) q.inputs.decibels = DecibelInputs{-decimal(20, 80), -decimal(40, 90)};
    return q;
}

TEST(PlanNumbers, TheWholeNumbersGiveGmpsAnswerOnManyDigitsAndNearTies) {
    std::mt19937 random(2027);
    int whole = 0, zones = 0, pieces = 0;
    for (int i = 0; i < 500; ++i) {
        const Question q = manyDigitQuestion(random);
        SCOPED_TRACE(describe(q));
        const MixerDescription mixer = mixerFor(q);
        const std::optional<Plan> exact = solvePlanIn(PlanNumbers::rationals, mixer, q.inputs);
        const std::optional<Plan> fast = solvePlanIn(PlanNumbers::wholeOnly, mixer, q.inputs);
        const std::optional<Plan> fastest = solvePlanIn(PlanNumbers::fastest, mixer, q.inputs);
        ASSERT_TRUE(exact && fastest);
        expectSamePlan(*fastest, *exact);
        if (!fast) continue;
        ++whole;
        zones += static_cast<int>(exact->zones.size());
        pieces += static_cast<int>(exact->margin.size());
        expectSamePlan(*fast, *exact);
    }
    // Most are in whole numbers, and they have zones and margins to compare.
    EXPECT_GT(whole, 300) << whole;
    EXPECT_GT(zones, 150) << zones;
    EXPECT_GT(pieces, 700) << pieces;
}

// Every input of a few decimals is answered in whole numbers: the guards and the decimals that
// once fell onto GMP's rationals, on the heaviest plan.
TEST(PlanNumbers, DecimalInputsStayOnTheWholeNumbers) {
    Question q;
    q.setup = {1, testing::FixedPort::out};
    q.products = ProductSet::all;
    const auto d = [](const char* text) { return *rationalOfDecimal(text); };
    for (const auto& [guard, from, to, low, high] : {std::tuple{"1", "1000", "1005", "990", "1230"},
                                                     {"0.015", "1000", "1005", "990", "1230"},
                                                     {"0.005", "1000", "1005", "990", "1230"},
                                                     {"1.0000001", "1000", "1005", "990", "1230"},
                                                     {"1", "1000.125", "1005.375", "990.5", "1230.5"},
                                                     {"0.0125", "1000.1234", "1005.4321", "990.1234", "1230.4321"}}) {
        q.inputs = reference::planInputs(d("10.0625"), d("1999.9375"), {{d(from), d(to)}, {d(from) + 100, d(to) + 100}},
                                         d(guard), Passband{d(low), d(high)}, 2, 20);
        SCOPED_TRACE(describe(q));
        const std::optional<Plan> fast = solvePlanIn(PlanNumbers::wholeOnly, mixerFor(q), q.inputs);
        ASSERT_TRUE(fast.has_value());
        expectSamePlan(*fast, *solvePlanIn(PlanNumbers::rationals, mixerFor(q), q.inputs));
    }
}

}  // namespace
}  // namespace mixchart
