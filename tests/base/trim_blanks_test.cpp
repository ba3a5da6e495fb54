/*
 * Checks that TrimBlanks strips spaces, tabs and line ends from both ends only, keeping inner
 * blanks and turning all-blank text empty.
 */
#include "base/trim_blanks.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimBlanks, TakesOffBlanksAroundOnly) {
    EXPECT_EQ(Base::TrimBlanks(" \t52000\r\n"), "52000");
    EXPECT_EQ(Base::TrimBlanks("unit = celsius"), "unit = celsius");
    EXPECT_EQ(Base::TrimBlanks(" \r\n\t "), "");
    EXPECT_EQ(Base::TrimBlanks(""), "");
    EXPECT_EQ(Base::TrimBlanks("x"), "x");
}

}  // namespace
