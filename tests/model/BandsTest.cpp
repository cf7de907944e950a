// The spur-free bands: hand-worked cases, and the solved bands against a scan of the counting
// rule at 100,000 steps.
#include "model/Bands.h"

#include <gtest/gtest.h>

#include <random>

#include "../app/MixerDialogs.h"
#include "model/SpurLine.h"

namespace mixchart {
namespace {

MixerDescription mixerOf(const std::string& keys) { return describeMixer(testing::stateAfterMixerDialogs(keys)); }

TEST(Bands, AGuardOfZeroSplitsTheSweepAtACrossing) {
    // Type 1, LO 100, order 2: besides the wanted (1, -1), only (-1, 1) at Fx = 200 - F, whose
    // offset 200 - 2F is zero at F = 100.
    const MixerDescription mixer = mixerOf("1\n2\n100\n2\n2.5\n");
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
    const MixerDescription mixer = mixerOf("1\n2\n100\n3\n3.5\n");
    EXPECT_EQ(SpurLine(mixer, {1, -2}).slope(), 0);
    EXPECT_EQ(spurFreeBands(mixer, -300, 300, 150), (std::vector<Band>{{-300, -100}}));
}

TEST(Bands, NoBandAndTheFloor) {
    const MixerDescription mixer = mixerOf("1\n2\n100\n2\n2.5\n");
    EXPECT_TRUE(spurFreeBands(mixer, 90, 110, 50).empty());
    // With the product below the floor nothing counts.
    ProgramState state = testing::stateAfterMixerDialogs("1\n2\n100\n2\n2.5\n");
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
    forEachProduct(mixer.products, mixer.minOrder, mixer.maxOrder, mixer.side, [&](SpurProduct product) {
        if (counts || product == wanted) return;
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
        ProgramState state = testing::stateAfterMixerDialogs(std::to_string(type) + "\n" + std::to_string(fixedChoice) +
                                                             "\n" + std::to_string(static_cast<int>(uniform(20, 500))) +
                                                             "\n2\n" + std::to_string(3 + i % 5) + "\n");
        state.allProducts = i % 2 == 1;
        const MixerDescription mixer = describeMixer(state);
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
