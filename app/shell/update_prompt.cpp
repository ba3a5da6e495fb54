/*
 * Turns an update check's answer into what the main window shows: a notice with one OK button when
 * the server has nothing newer, or a YES/NO question that carries the install command for a YES
 * answer.
 */
#include "shell/update_prompt.h"

namespace Thermolyx {

namespace {

// For version "1.2" this gives "Detected the latest version:v1.2, update now?".
std::wstring Question(const std::wstring& version) {
    return L"Detected the latest version:v" + version + L", update now?";
}

}  // namespace

std::optional<UpdatePrompt> PromptForUpdateResult(std::uintptr_t what, std::intptr_t newer,
                                                  const std::wstring& serverSoftwareVersion,
                                                  const std::wstring& serverFirmwareVersion) {
    if (what == 1) {
        if (newer == 0) {
            return UpdatePrompt{L"The software is the latest version!", L"Software Updates", kMessageBoxOk, 0};
        }
        return UpdatePrompt{Question(serverSoftwareVersion), L"Software Updates", kMessageBoxYesNo,
                            kCommandInstallSoftware};
    }
    if (what == 2) {
        if (newer == 0) {
            return UpdatePrompt{L"The Firmware is the latest version!", L"Firmware Updates", kMessageBoxOk, 0};
        }
        return UpdatePrompt{Question(serverFirmwareVersion), L"Firmware Updates", kMessageBoxYesNo,
                            kCommandInstallFirmware};
    }
    // Nothing for any other what, so nothing is shown.
    return std::nullopt;
}

}  // namespace Thermolyx
