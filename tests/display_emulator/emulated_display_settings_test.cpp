/*
 * Checks ParseDisplayCount. Digits with blanks around them and leading zeros give a count from 0
 * to 16. Empty text, a sign, trailing letters, two numbers, words, 17 and a number too large for
 * int give no count.
 */
#include "emulated_display_settings.h"

#include <gtest/gtest.h>

namespace {

using fake_display::ParseDisplayCount;

TEST(ParseDisplayCount, TakesOnlyAWholeCountUpToTheLimit) {
    struct Case {
        const char* text;
        std::optional<int> count;
    };
    const Case cases[] = {
        {"0", 0},
        {"2", 2},
        {"2\n", 2},
        {" 3\r\n", 3},
        {"16", 16},
        {"007", 7},
        {"17", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"-1", std::nullopt},
        {"2x", std::nullopt},
        {"1 2", std::nullopt},
        {"two", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDisplayCount(c.text), c.count) << '"' << c.text << '"';
    }
}

}  // namespace
