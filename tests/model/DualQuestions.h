// Random questions of one tuple's rules in one sweep, for the dual chain's tests: a chain of two
// stages of random types and fixed ports, a tuple of orders up to 4, a sweep, a guard, now and
// then a passband, and the IF1 node's window, passband or neither; every value in quarters.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "MixerAnswers.h"
#include "model/DualRules.h"

namespace mixchart::testing {

struct DualQuestion {
    exact::WantedChain<Rational> chain;
    exact::DualTuple tuple;
    std::pair<Rational, Rational> sweep;
    exact::DualLimits<Rational> limits;
    std::string description;
};

class DualRandom {
public:
    explicit DualRandom(unsigned seed) : random_(seed) {}

    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A value from low to high in quarters.
    Rational value(int low, int high) {
        Rational v(integer(low * 4, high * 4), 4);
        v.canonicalize();
        return v;
    }

    DualQuestion question() {
        const FixedPort fixed1 = integer(0, 1) == 0 ? FixedPort::out : FixedPort::lo;
        const FixedPort fixed2 = integer(0, 1) == 0 ? FixedPort::out : FixedPort::lo;
        const int type1 = integer(1, 5), type2 = integer(1, 5);
        const auto order = [&] { return static_cast<std::int16_t>(integer(-4, 4)); };
        DualQuestion q{exact::WantedChain<Rational>::of(mixerOf(static_cast<float>(type1), fixed1, 100, 2, 5),
                                                        mixerOf(static_cast<float>(type2), fixed2, 10, 2, 5)),
                       {{order(), order()}, {order(), order()}},
                       {},
                       {value(0, 3), std::nullopt, {}},
                       {}};
        const Rational a = value(0, 60);
        q.sweep = {a, a + value(1, 20)};
        if (integer(0, 1) == 0) {
            const Rational low = value(0, 60);
            q.limits.passband = std::pair{low, low + value(0, 20)};
        }
        const int node = integer(0, 2);
        if (node == 1) q.limits.node.window = value(0, 10);
        if (node == 2) {
            const Rational low = value(0, 60);
            q.limits.node.passband = std::pair{low, low + value(0, 20)};
        }
        const auto pair = [](SpurProduct p) { return std::to_string(p.n) + "," + std::to_string(p.m); };
        q.description = "types " + std::to_string(type1) + ", " + std::to_string(type2) + " tuple " +
                        pair(q.tuple.first) + ";" + pair(q.tuple.second);
        return q;
    }

private:
    std::mt19937 random_;
};

}  // namespace mixchart::testing
