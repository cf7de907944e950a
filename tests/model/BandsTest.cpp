// The spur-free bands: hand-worked cases, and the solved bands against a scan of the counting
// rule at 100,000 steps.
#include "model/Bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MixerAnswers.h"
#include "model/SpurLine.h"

namespace mixchart {
namespace {

using testing::FixedPort;
using testing::mixerOf;
using testing::mixerState;

TEST(Bands, AGuardOfZeroSplitsTheSweepAtACrossing) {
    // Type 1, LO 100, order 2: besides the wanted (1, -1), only (-1, 1) at Fx = 200 - F, whose
    // offset 200 - 2F is zero at F = 100.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 2.5);
    EXPECT_EQ(spurFreeBands(mixer, 50, 150, 0), (std::vector<Band>{{50, 100}, {100, 150}}));
    // A guard of 10 forbids 95 to 105.
    EXPECT_EQ(spurFreeBands(mixer, 50, 150, 10), (std::vector<Band>{{50, 95}, {105, 150}}));
    // Above 200 the spur frequency is below zero: (-1, 1) no longer counts.
    EXPECT_EQ(spurFreeBands(mixer, 210, 300, 1000), (std::vector<Band>{{210, 300}}));
}

TEST(Bands, AConstantOffsetIsCutToAHalfLineByTheSpurFrequency) {
    // Type 1, LO 100, order 3: (1, -2) has the constant offset +100, within a guard of 150
    // everywhere, but its spur F + 100 is above zero only for F > -100; the other three products
    // lie at F > -100 too. So the sweep is free up to -100.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 3, 3.5);
    EXPECT_EQ(SpurLine(mixer, {1, -2}).slope(), 0);
    EXPECT_EQ(spurFreeBands(mixer, -300, 300, 150), (std::vector<Band>{{-300, -100}}));
}

TEST(Bands, AConstantOffsetEqualToTheGuardCounts) {
    // A product whose offset is the same at every F counts where |offset| <= G, so an offset of
    // exactly G forbids and one just beyond G does not. In each sweep no other product counts at
    // either guard.
    const struct {
        const char* what;
        MixerDescription mixer;
        SpurProduct product;
        double offset;
        float sweepMin, sweepMax;
        std::vector<Band> atTheOffset;  // G = |offset|
    } cases[] = {
        // Type 1, LO 100, order 3: Fx of (1, -2) is F + 100, above zero for F > -100.
        {"+100", mixerOf(1, FixedPort::lo, 100, 3, 3.5), {1, -2}, 100, -300, -50, {{-300, -100}}},
        // Type 1, output 200: the LO is F - 200, and Fx of (2, -2) is (200 + 2 (F - 200)) / 2 =
        // F - 100. Of the others, (1, -3) at 3F - 400 is within 100 only up to F = 250, and
        // (-1, 3) at 3F - 800 only from F = 350.
        {"-100", mixerOf(1, FixedPort::out, 200, 4, 4.5), {2, -2}, -100, 250, 350, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SpurLine line(c.mixer, c.product);
        ASSERT_EQ(line.slope(), 0);
        ASSERT_EQ(line.intercept(), c.offset);
        const float guard = static_cast<float>(std::fabs(c.offset));
        EXPECT_EQ(spurFreeBands(c.mixer, c.sweepMin, c.sweepMax, guard), c.atTheOffset);
        EXPECT_EQ(spurFreeBands(c.mixer, c.sweepMin, c.sweepMax, std::nextafter(guard, 0.0f)),
                  (std::vector<Band>{{c.sweepMin, c.sweepMax}}));
    }
}

TEST(Bands, NoBandAndTheFloor) {
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 2.5);
    EXPECT_TRUE(spurFreeBands(mixer, 90, 110, 50).empty());
    // With the product below the floor nothing counts.
    ProgramState state = mixerState(1, FixedPort::lo, 100, 2, 2.5);
    state.hasLevels = true;
    state.levelCells = {{std::nullopt, std::nullopt}, {std::nullopt, -70.0f}};
    state.levelFloor = -60;
    EXPECT_EQ(spurFreeBands(describeMixer(state), 90, 110, 50), (std::vector<Band>{{90, 110}}));
}

// Whether a product counts at F, by the rule itself: not the wanted product, not below the
// floor, its spur above zero and its offset within the guard.
bool anyCounts(const MixerDescription& mixer, double f, float guard) {
    const SpurProduct wanted{static_cast<std::int16_t>(mixer.inSign), static_cast<std::int16_t>(mixer.loSign)};
    bool counts = false;
    forEachProduct(mixer, [&](SpurProduct product) {
        if (counts || product == wanted || isBirdie(mixer.side, product)) return;
        const double offset = SpurLine(mixer, product).offsetAt(f);
        counts = f + offset > 0 && std::fabs(offset) <= guard;
    });
    return counts;
}

TEST(Bands, AgreeWithAScan) {
    std::mt19937 random(20261221);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    int bands = 0;
    for (int i = 0; i < 30; ++i) {
        const int type = 1 + i % 5;
        const int fixedChoice = 1 + (i / 5) % 3;
        const float fixed = static_cast<float>(static_cast<int>(uniform(20, 500)));
        const MixerDescription mixer = describeMixer(
            mixerState(static_cast<float>(type), static_cast<float>(fixedChoice), fixed, 2,
                       static_cast<float>(3 + i % 5), i % 2 == 1 ? ProductSet::all : ProductSet::difference));
        const float a = std::round(uniform(-100, 400));
        const float b = a + std::round(uniform(50, 800));
        const float guard = std::round(uniform(0, 40));
        SCOPED_TRACE("mixer " + std::to_string(i) + ", sweep " + std::to_string(a) + " to " + std::to_string(b) +
                     ", guard " + std::to_string(guard));
        const std::vector<Band> solved = spurFreeBands(mixer, a, b, guard);
        for (std::size_t k = 0; k < solved.size(); ++k) {
            ASSERT_LE(solved[k].from, solved[k].to);
            ASSERT_GE(solved[k].from, a);
            ASSERT_LE(solved[k].to, b);
            if (k > 0) {
                ASSERT_GE(solved[k].from, solved[k - 1].to);
            }
        }
        constexpr int steps = 100000;
        const double step = (static_cast<double>(b) - a) / steps;
        std::size_t band = 0;
        for (int s = 0; s <= steps; ++s) {
            const double f = a + s * step;
            while (band < solved.size() && solved[band].to < f) ++band;
            const bool inBand = band < solved.size() && solved[band].from <= f;
            const bool free = !anyCounts(mixer, f, guard);
            // A free point lies in a band; a band's inside, away from its ends, is free.
            if (free) {
                ASSERT_TRUE(inBand) << "free at " << f;
            }
            const bool wide = inBand && solved[band].to - solved[band].from >= 2 * step;
            const bool inside = inBand && f > solved[band].from + step && f < solved[band].to - step;
            if (wide && inside) {
                ASSERT_TRUE(free) << "a band holds " << f << ", where a product counts";
            }
        }
        bands += static_cast<int>(solved.size());
    }
    EXPECT_GT(bands, 15);
}

}  // namespace
}  // namespace mixchart
