#include "zamplatform/Random.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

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

// A thread's own sequence draws from a given state exactly what the library's generator draws from
// it; it touches neither the generator nor another thread; an enclosing one comes back after.
TEST(Random, threadRandom_drawsTheGeneratorsSequence_onItsThreadAlone)
{
    auto* lcg = dynamic_cast<zam::LcgRandom*>(zam::randomSource().get());
    ASSERT_NE(lcg, nullptr);
    lcg->setState(777);
    std::vector<double> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(zam::rnd());
    const std::uint32_t after = lcg->state();

    lcg->setState(4242);
    std::vector<double> got;
    double elsewhere = -1;
    {
        zam::ThreadRandom own(777);
        for (int i = 0; i < 3; ++i) got.push_back(zam::rnd());
        {
            zam::ThreadRandom inner(1);
            EXPECT_EQ(zam::rnd(), zam::LcgRandom::value(zam::LcgRandom::step(1)));
        }
        std::thread([&] { elsewhere = zam::rnd(); }).join(); // another thread draws from the generator
        for (int i = 0; i < 2; ++i) got.push_back(zam::rnd());
        EXPECT_EQ(own.state(), after);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(elsewhere, zam::LcgRandom::value(zam::LcgRandom::step(4242)));
    EXPECT_EQ(lcg->state(), zam::LcgRandom::step(4242)); // only that one draw moved it
}

// The state the next draw steps from is told for the library's sequence, whether the generator or
// a thread's own sequence draws it, and not for another source.
TEST(Random, rndState_isWhereTheNextDrawStepsFrom)
{
    auto* lcg = dynamic_cast<zam::LcgRandom*>(zam::randomSource().get());
    ASSERT_NE(lcg, nullptr);
    lcg->setState(31337);
    ASSERT_TRUE(zam::rndState().has_value());
    EXPECT_EQ(*zam::rndState(), 31337u);
    EXPECT_EQ(zam::rnd(), zam::LcgRandom::value(zam::LcgRandom::step(31337)));
    EXPECT_EQ(*zam::rndState(), zam::LcgRandom::step(31337));
    {
        zam::ThreadRandom own(99);
        EXPECT_EQ(*zam::rndState(), 99u);
        zam::rnd();
        EXPECT_EQ(*zam::rndState(), zam::LcgRandom::step(99));
        std::optional<std::uint32_t> elsewhere;
        std::thread([&] { elsewhere = zam::rndState(); }).join();
        EXPECT_EQ(elsewhere, zam::LcgRandom::step(31337));
    }
    struct Constant : zam::RandomSource {
        double next() override { return 0.5; }
        void reseed(std::uint32_t) override {}
    };
    zam::setRandomSource(std::make_shared<Constant>());
    EXPECT_FALSE(zam::rndState().has_value());
    zam::setRandomSource(nullptr);
}
