/*
 * Checks how PromptForUpdateResult turns an update result into the message box's text, caption,
 * style and install value. The result is picked by a kind and a newer flag, and it returns nothing
 * for kinds it does not handle.
 */
#include "shell/update_prompt.h"

#include <gtest/gtest.h>

namespace {

using Thermolyx::PromptForUpdateResult;
using Thermolyx::UpdatePrompt;

TEST(PromptForUpdateResult, TellsOrAsksWithTheExactTexts) {
    // Kind 1 puts the first version string into the question and kind 2 the second. Any non-zero
    // newer value, including -5, gives the question; zero gives the latest-version notice with
    // style and install value 0.
    const struct {
        std::uintptr_t what;
        std::intptr_t newer;
        UpdatePrompt prompt;
    } cases[] = {
        {1, 0, {L"The software is the latest version!", L"Software Updates", 0, 0}},
        {1, 1, {L"Detected the latest version:v1.0.0.10, update now?", L"Software Updates", 4, 7}},
        {1, -5, {L"Detected the latest version:v1.0.0.10, update now?", L"Software Updates", 4, 7}},
        {2, 0, {L"The Firmware is the latest version!", L"Firmware Updates", 0, 0}},
        {2, 1, {L"Detected the latest version:v106, update now?", L"Firmware Updates", 4, 8}},
    };
    for (const auto& c : cases) {
        const auto prompt = PromptForUpdateResult(c.what, c.newer, L"1.0.0.10", L"106");
        ASSERT_TRUE(prompt.has_value()) << c.what << " " << c.newer;
        EXPECT_EQ(prompt->text, c.prompt.text);
        EXPECT_EQ(prompt->caption, c.prompt.caption);
        EXPECT_EQ(prompt->style, c.prompt.style);
        EXPECT_EQ(prompt->installOnYes, c.prompt.installOnYes);
    }
}

TEST(PromptForUpdateResult, IgnoresOtherKinds) {
    // Kinds 0, 3 and 669 give no prompt even with newer set to 1.
    for (const std::uintptr_t what : {0u, 3u, 669u}) {
        EXPECT_FALSE(PromptForUpdateResult(what, 1, L"1.0.0.3", L"106").has_value()) << what;
    }
}

}  // namespace
