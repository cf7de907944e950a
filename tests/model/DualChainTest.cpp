// The wanted chain of two mixers and its tuples' frequencies against the mixers' own relations,
// at random exact points (F, P, Q): each stage's output is si*input + sl*LO with its fixed port
// at P or Q, a tuple's node and response satisfy the products' equations, the wanted tuple
// answers F itself, and stage 2's mirror is the second image, IF1 -+ 2 IF2.
#include "model/DualChain.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "MixerAnswers.h"

namespace mixchart {
namespace {

using exact::StageFixed;
using exact::WantedChain;
using testing::FixedPort;
using testing::mixerOf;

using Form = WantedChain<Rational>::Form;

Rational at(const Form& form, const Rational& f, const Rational& p, const Rational& q) {
    return form[0] * f + form[1] * p + form[2] * q;
}

TEST(DualChain, EveryStageMeetsItsMixersRelationAndTheTuplesTheirProducts) {
    std::mt19937 random(33);
    const auto value = [&] {
        Rational v(std::uniform_int_distribution<int>(-5000, 5000)(random), 7);
        v.canonicalize();
        return v;
    };
    const auto order = [&] { return std::uniform_int_distribution<int>(-7, 7)(random); };
    int tuples = 0;
    for (int type1 = 1; type1 <= 5; ++type1) {
        for (int type2 = 1; type2 <= 5; ++type2) {
            for (const FixedPort fixed1 : {FixedPort::out, FixedPort::lo}) {
                for (const FixedPort fixed2 : {FixedPort::out, FixedPort::lo}) {
                    const MixerDescription stage1 = mixerOf(static_cast<float>(type1), fixed1, 100, 2, 5);
                    const MixerDescription stage2 = mixerOf(static_cast<float>(type2), fixed2, 10, 2, 5);
                    SCOPED_TRACE("types " + std::to_string(type1) + ", " + std::to_string(type2) + " fixed " +
                                 std::to_string(static_cast<int>(fixed1)) + ", " +
                                 std::to_string(static_cast<int>(fixed2)));
                    const WantedChain<Rational> chain = WantedChain<Rational>::of(stage1, stage2);
                    EXPECT_EQ(chain.side, stage2.side);
                    EXPECT_EQ(chain.fixed1, fixed1 == FixedPort::out ? StageFixed::output : StageFixed::lo);
                    const int si1 = stage1.inSign > 0 ? 1 : -1, sl1 = stage1.loSign > 0 ? 1 : -1;
                    const int si2 = stage2.inSign > 0 ? 1 : -1, sl2 = stage2.loSign > 0 ? 1 : -1;
                    for (int k = 0; k < 20; ++k) {
                        const Rational f = value(), p = value(), q = value();
                        const Rational in = at(chain.input(), f, p, q), lo1 = at(chain.lo1(), f, p, q),
                                       if1 = at(chain.if1(), f, p, q), lo2 = at(chain.lo2(), f, p, q),
                                       if2 = at(chain.if2(), f, p, q);
                        EXPECT_EQ(in, f);
                        EXPECT_EQ(if1, si1 * in + sl1 * lo1);
                        EXPECT_EQ(fixed1 == FixedPort::out ? if1 : lo1, p);
                        EXPECT_EQ(if2, si2 * if1 + sl2 * lo2);
                        EXPECT_EQ(fixed2 == FixedPort::out ? if2 : lo2, q);
                        // The wanted tuple answers F; stage 2's mirror meets the node at the
                        // second image.
                        EXPECT_EQ(at(chain.response(si1, sl1, si2, sl2), f, p, q), f);
                        EXPECT_EQ(at(chain.node(-si2, -sl2), f, p, q), if1 - 2 * si2 * if2);
                        EXPECT_EQ(at(chain.outputSpur(si1, sl1, si2, sl2), f, p, q), if2);
                        const int n1 = order(), m1 = order(), n2 = order(), m2 = order();
                        const Rational outputNode = at(chain.outputNode(n1, m1), f, p, q);
                        EXPECT_EQ(outputNode, n1 * f + m1 * lo1);
                        EXPECT_EQ(at(chain.outputSpur(n1, m1, n2, m2), f, p, q), n2 * outputNode + m2 * lo2);
                        if (n1 == 0 || n2 == 0) continue;
                        const Rational node = at(chain.node(n2, m2), f, p, q);
                        EXPECT_EQ(n2 * node + m2 * lo2, if2);
                        EXPECT_EQ(n1 * at(chain.response(n1, m1, n2, m2), f, p, q) + m1 * lo1, node);
                        ++tuples;
                    }
                }
            }
        }
    }
    EXPECT_GT(tuples, 1000);
}

}  // namespace
}  // namespace mixchart
