// The shared random generator's three draws.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.hpp"

namespace hh {
namespace {

// Draws many values from generators with fixed seeds and checks their bounds, their spread and
// that equal seeds repeat, so the statistical limits are judged on the same draws in every run.
TEST(RandomTest, WholeNumberRangesExcludeTheUpperEndAndReachEveryOtherValue) {
    Random r(7);
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{0, 2}, Case{-3, 3}, Case{5, 6}, Case{0, 100}}) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            seen.insert(v);
        }
        // All values lie in [a, b), so b - a distinct ones means none was missed: {-3, 3} must
        // give the six values -3 to 2.
        EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a);
    }
    EXPECT_EQ(r.Range(4, 4), 4);  // empty range: the lower end
    EXPECT_EQ(r.Range(4, 1), 4);
}

TEST(RandomTest, FractionalRangesStayWithinBothEnds) {
    Random r(11);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        sum += v;
    }
    // The midpoint of -2 and 3 is 0.5; for an even spread the mean of 20000 draws strays by about
    // 0.01, well inside 0.05.
    EXPECT_NEAR(sum / 20000, 0.5, 0.05);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomTest, UnitDiscPointsLieInsideAndCoverTheDisc) {
    Random r(3);
    int quadrant[4] = {};
    for (int i = 0; i < 4000; ++i) {
        const Vec2 p = r.InsideUnitCircle();
        ASSERT_LE(p.LengthSquared(), 1.0f);
        // The sign of x adds 1 and that of y adds 2, so (-0.5, 0.5) counts in slot 2.
        ++quadrant[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
    }
    // An even spread puts about 1000 of the 4000 points in each quadrant.
    for (int q : quadrant) EXPECT_GT(q, 800);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Once a difference is found, the short circuit stops drawing from c, which is harmless as
        // the flag stays true.
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace hh
