#include "ui/FillScope.h"

#include <gtest/gtest.h>
#include <stdexcept>

using zamo::ui::FillScope;
using zamo::ui::FillState;

// A fill inside a fill keeps the state held until the outermost one ends.
TEST(FillScope, nestedFills_holdUntilTheOutermostEnds)
{
    FillState state;
    EXPECT_FALSE(state.filling());
    {
        const FillScope outer(state);
        EXPECT_TRUE(state.filling());
        {
            const FillScope inner(state);
            EXPECT_TRUE(state.filling());
        }
        EXPECT_TRUE(state.filling());
    }
    EXPECT_FALSE(state.filling());
}

// A fill that raises lets the state go: the controls answer the user again afterwards.
TEST(FillScope, aFillThatRaises_releasesTheState)
{
    FillState state;
    const auto fill = [&] {
        const FillScope filling(state);
        throw std::runtime_error("no current record");
    };
    EXPECT_THROW(fill(), std::runtime_error);
    EXPECT_FALSE(state.filling());
}
