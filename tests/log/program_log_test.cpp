/*
 * Tests the Windows program log. StartProgramLog directs logging to a folder given with a trailing
 * backslash. LogLine and LogFailure append to Thermolyx.log there, and LogFailure adds "error N: "
 * and the system's text for the code. The tests expect the folder to be created and the caller's
 * last-error value to stay untouched even when writing fails. Moving the log while other threads
 * write must neither drop nor repeat a line. LogTexts from the test helpers reads back the texts
 * of the lines.
 */
#include "log/program_log_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "log_file.h"
#include "temp_folder.h"

namespace {

using Thermolyx::LogFailure;
using Thermolyx::LogLine;
using Thermolyx::StartProgramLog;

TEST(ProgramLog, WritesStampedLinesIntoAFolderItCreates) {
    TempFolder temp;
    const std::filesystem::path folder = temp.Path() / "Caloryn Files";
    StartProgramLog(folder.wstring() + L"\\");
    LogLine("start-up: version 1.0.0.2");
    // ERROR_FILE_NOT_FOUND shows as error 2; only the prefix is compared, since the system's text
    // follows.
    LogFailure("sensor server start failed", ERROR_FILE_NOT_FOUND);

    const std::vector<std::string> texts = LogTexts(folder / "Thermolyx.log");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "start-up: version 1.0.0.2");
    EXPECT_EQ(texts[1].rfind("sensor server start failed: error 2: ", 0), 0u) << texts[1];
}

TEST(ProgramLog, TheCallersLastErrorSurvivesEvenAnUnwritableFolder) {
    TempFolder temp;
    const std::wstring blocked = temp.WriteFile("blocked", "a file, not a folder");
    ::SetLastError(ERROR_INVALID_HANDLE);
    StartProgramLog(blocked + L"\\sub\\");
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ::SetLastError(ERROR_INVALID_HANDLE);
    LogLine("device scan: 0 displays");
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    LogFailure("update check failed", 12029);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // Writable again, the log simply goes on.
    StartProgramLog(temp.Wide("ok"));
    LogLine("exit: 1");
    EXPECT_EQ(LogTexts(temp.Path() / "ok" / "Thermolyx.log"), std::vector<std::string>{"exit: 1"});
}

TEST(ProgramLog, TwoThreadsWritingWhileTheLogMovesLoseNoLine) {
    TempFolder temp;
    StartProgramLog(temp.Wide("first"));
    constexpr int kLines = 300;
    auto writer = [](const char* who) {
        for (int i = 0; i < kLines; ++i) {
            LogLine(std::string(who) + " " + std::to_string(i));
        }
    };
    std::thread ui(writer, "ui");
    std::thread worker(writer, "worker");
    // Gives both writers time to be running when the log moves to the second folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    StartProgramLog(temp.Wide("second"));
    ui.join();
    worker.join();

    std::vector<std::string> texts;
    for (const char* folder : {"first", "second"}) {
        const std::vector<std::string> lines = LogTexts(temp.Path() / folder / "Thermolyx.log");
        texts.insert(texts.end(), lines.begin(), lines.end());
    }
    // The two files together must hold exactly 600 lines, each text once, including those written
    // during the move.
    ASSERT_EQ(texts.size(), 2u * kLines);
    for (const char* who : {"ui", "worker"}) {
        for (int i = 0; i < kLines; ++i) {
            const std::string expected = std::string(who) + " " + std::to_string(i);
            EXPECT_EQ(std::count(texts.begin(), texts.end(), expected), 1) << expected;
        }
    }
}

}  // namespace
