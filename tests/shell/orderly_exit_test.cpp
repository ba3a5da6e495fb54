/*
 * Checks the orderly exit in two ways. RunOrderlyExit gets RecordingSteps, a step set that only
 * logs each step's name, plus RecordEnd in place of ending at once, so both write into one log
 * whose order the first two tests compare. ExitProbe starts a separate probe program that really
 * exits, and learns whether its static destructors ran from a trace file they leave. endLog must
 * point at the current test's log before RunOrderlyExit runs, because RecordEnd writes through it.
 */
#include "shell/orderly_exit_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process_win.h"
#include "temp_folder.h"
#include "test_files_win.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using Thermolyx::ExitSteps;
using Thermolyx::RunOrderlyExit;

// The constructor's flag is what StopWorker reports, and so it picks the path RunOrderlyExit takes
// after the first step.
class RecordingSteps : public ExitSteps {
public:
    explicit RecordingSteps(bool workerEnds) : workerEnds_(workerEnds) {}
    bool StopWorker() override {
        log.push_back("stop worker");
        return workerEnds_;
    }
    void StopSensorServer() override { log.push_back("stop server"); }
    void RemoveTrayIcon() override { log.push_back("remove tray icon"); }
    void ShutDownServices() override { log.push_back("shut down services"); }
    void DestroyMainDialog() override { log.push_back("destroy dialog"); }

    std::vector<std::string> log;

private:
    bool workerEnds_;
};

// RecordEnd is a free function with no state of its own, so the log it appends to is reached
// through this pointer.
std::vector<std::string>* endLog = nullptr;
void RecordEnd(UINT code) { endLog->push_back("end at once " + std::to_string(code)); }

TEST(RunOrderlyExit, StopsTheWorkerFirstAndDestroysTheDialogLast) {
    RecordingSteps steps(true);
    endLog = &steps.log;
    EXPECT_EQ(RunOrderlyExit(steps, RecordEnd), 1);
    EXPECT_THAT(steps.log, ElementsAre("stop worker", "stop server", "shut down services", "destroy dialog"));
}

// Ending at once runs no destructor: the tray icon is taken out first, or it stays
// behind as a ghost.
TEST(RunOrderlyExit, AWorkerThatDidNotEndLeavesEverythingItUsesStanding) {
    RecordingSteps steps(false);
    endLog = &steps.log;
    RunOrderlyExit(steps, RecordEnd);
    // "end at once 1" shows that code 1 is handed to the ending, the same value the normal path
    // returns in the previous test.
    EXPECT_THAT(steps.log, ElementsAre("stop worker", "remove tray icon", "stop server", "end at once 1"));
}

// The real thing in a process of its own: its static destructors leave a file.
class ExitProbe : public testing::Test {
protected:
    // The probe gets its own path, the trace file path and the worker mode word; an empty result
    // means it could not be started, otherwise the tests compare the 20 s wait's result with exit
    // code 1.
    std::optional<DWORD> RunProbe(const wchar_t* worker) {
        const std::wstring commandLine =
            Quoted(HostPathToWindows(EXIT_PROBE_EXE)) + L" " + Quoted(Trace()) + L" " + worker;
        if (!probe.Start(commandLine)) {
            return std::nullopt;
        }
        return probe.Wait(20s);
    }
    // The trace lives in this test's temp folder, so each test starts without it.
    std::wstring Trace() const { return folder.Wide("static-destructors-ran"); }
    bool TraceLeft() const { return ::GetFileAttributesW(Trace().c_str()) != INVALID_FILE_ATTRIBUTES; }

    TempFolder folder;
    ChildProcess probe;
};

TEST_F(ExitProbe, AWorkerThatEndedLetsTheProcessReturnNormally) {
    EXPECT_EQ(RunProbe(L"ends"), 1u);
    EXPECT_TRUE(TraceLeft());
}

TEST_F(ExitProbe, AWorkerStillInItsStepEndsTheProcessWithoutStaticDestructors) {
    const auto started = std::chrono::steady_clock::now();
    // Both modes exit with 1, so only the trace file tells the two paths apart.
    EXPECT_EQ(RunProbe(L"stuck"), 1u);
    EXPECT_FALSE(TraceLeft());
    // Ended after the stop's wait, not after the worker's eight-second step.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
}

}  // namespace
