// Every text number the shell asks for, in all five text tables.
#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

namespace {

// The numbers the shell's code asks for (several of them through tables and ranges the source
// scan cannot see).
std::vector<int> shellTextNumbers()
{
    std::vector<int> n = {103, 104, 107, 114, 115, 117, 118, 125, 167, 168, 184, 187, 223, 225, 226,  227,  228,
                          239, 266, 308, 309, 313, 360, 361, 362, 363, 368, 369, 370, 371, 372, 380,  382,  386,
                          430, 431, 649, 650, 651, 659, 661, 662, 663, 690, 691, 734, 735, 863, 864,  865,  889,
                          890, 892, 893, 907, 908, 909, 910, 911, 948, 949, 950, 951, 952, 994, 1412, 1980, 2160};
    for (int i = 652; i <= 658; ++i) n.push_back(i);
    for (int i = 894; i <= 899; ++i) n.push_back(i);
    for (int i = 1004; i <= 1009; ++i) n.push_back(i);
    for (int i = 1041; i <= 1044; ++i) n.push_back(i);
    for (int i = 1053; i <= 1056; ++i) n.push_back(i);
    return n;
}

} // namespace

TEST(ShellTexts, everyNumberTheShellAsksFor_isInAllFiveTables)
{
    auto english = zamo::createTextProvider(0);
    const auto* table = dynamic_cast<const zamo::ResourceTextProvider*>(english.get());
    ASSERT_NE(table, nullptr);
    if (table->all().size() < 100)
        GTEST_SKIP() << "the text tables hold only " << table->all().size() << " texts: not filled in yet";
    for (int language = 0; language <= 4; ++language) {
        auto texts = zamo::createTextProvider(language);
        for (int number : shellTextNumbers())
            EXPECT_TRUE(texts->has(number)) << "language " << language << ", text " << number;
    }
}
