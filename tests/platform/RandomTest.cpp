#include "zamplatform/Random.h"

#include <gtest/gtest.h>
#include <set>

TEST(Random, reseedingRepeatsTheSequenceAndValuesStayInRange)
{
    zam::randomSource()->reseed(1234);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) first.push_back(zam::rnd());
    zam::randomSource()->reseed(1234);
    std::set<double> distinct;
    for (int i = 0; i < 100; ++i) {
        const double v = zam::rnd();
        EXPECT_EQ(v, first[static_cast<size_t>(i)]);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
        distinct.insert(v);
    }
    EXPECT_GT(distinct.size(), 95u);
}

TEST(Random, aSourceCanBeInstalled)
{
    struct Constant : zam::RandomSource {
        double next() override { return 0.25; }
        void reseed(std::uint32_t) override {}
    };
    zam::setRandomSource(std::make_shared<Constant>());
    EXPECT_EQ(zam::rnd(), 0.25);
    zam::setRandomSource(nullptr);
    EXPECT_NE(zam::rnd(), 0.25);
}
