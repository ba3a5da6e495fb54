#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pipeline/update_commands.h"

namespace Thermolyx {

// What the main window tells or asks the user when an update check answers.
struct UpdatePrompt {
    std::wstring text;
    std::wstring caption;
    int style = 0;                   // 0 one OK button, 4 YES and NO
    WorkerCommand installOnYes = 0;  // 7 or 8 for a question; 0 for a notice
};

inline constexpr int kMessageBoxOk = 0;
inline constexpr int kMessageBoxYesNo = 4;
inline constexpr int kMessageBoxYes = 1;

// The prompt for WM_UPDATE_RESULT: `what` 1 software, 2 firmware; `newer` non-zero
// when the server has a newer version, whose text is given. Nothing for another `what`.
std::optional<UpdatePrompt> PromptForUpdateResult(std::uintptr_t what, std::intptr_t newer,
                                                  const std::wstring& serverSoftwareVersion,
                                                  const std::wstring& serverFirmwareVersion);

}  // namespace Thermolyx
