/*
 * Tests registration of the logon task through the Task Scheduler COM interfaces against a fake
 * scheduler. The fake records each call, counts the references it hands out, notes releases made
 * after COM ended, and can fail a chosen step. Register runs RegisterStartupTask on a fresh thread
 * with stderr captured and reports the return value, the text written and whether COM stayed
 * initialised. The tests pin the exact call order and registered values, one line per failing step
 * on stderr and in the program log, settings that may fail without harm, and COM initialisation
 * that nests or fails without unbalancing the caller's thread.
 */
#include "shell/startup_task_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "com_thread_win.h"
#include "fake_task_scheduler_win.h"
#include "log/program_log_win.h"
#include "log_file.h"
#include "temp_folder.h"
#include "wine_win.h"

using Thermolyx::TaskServiceFactory;

namespace {

using fake_task_scheduler::FakeTaskScheduler;
using fake_task_scheduler::Step;
using testing::Each;
using testing::ElementsAre;

// The trailing backslash matters: the registered path is expected to be this folder directly
// followed by Thermolyx.exe.
const std::wstring kFolder = L"C:\\Program Files (x86)\\Caloryn\\";

struct Outcome {
    // The fields start at values no test expects, -1 and true, so only values set on the
    // registration's thread can satisfy the checks.
    int result = -1;
    std::string errors;
    bool comLeftInitialised = true;
};

// One registration on a thread without COM, as the program's UI thread would be
// before its own initialisation; tells what it returned and wrote, and whether COM
// was left initialised.
Outcome Register(const TaskServiceFactory& factory) {
    return OnFreshThread([&] {
        Outcome outcome;
        testing::internal::CaptureStderr();
        outcome.result = RegisterStartupTask(factory, kFolder);
        outcome.errors = testing::internal::GetCapturedStderr();
        // Asked on the same thread, after the call: this is the only place where the answer says
        // whether the registration ended its own COM.
        outcome.comLeftInitialised = ComInitialisedOnThisThread();
        return outcome;
    });
}

TaskServiceFactory FactoryOf(FakeTaskScheduler& scheduler) {
    // The scheduler is captured by reference, so the factory must not outlive it.
    return [&](ITaskService** service) { return scheduler.CreateService(service); };
}

TEST(StartupTask, RegistersTheLogonTaskWithEveryValue) {
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    FakeTaskScheduler scheduler;
    const Outcome outcome = Register(FactoryOf(scheduler));

    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(LogTexts(logFolder.Path() / "Thermolyx.log"), std::vector<std::string>{"logon task registered"});
    EXPECT_FALSE(outcome.comLeftInitialised);
    // Every reference the fake handed out has been released, and none of them after COM ended.
    EXPECT_THAT(scheduler.HeldReferences(), Each(0));
    EXPECT_FALSE(scheduler.ReleasedWithoutCom());
    // The five plain put calls and put_ExecutionTimeLimit match the six values expected in
    // task.settings below.
    EXPECT_THAT(
        scheduler.Calls(),
        ElementsAre("ITaskService::Connect", "ITaskService::GetFolder", "ITaskService::NewTask",
                    "ITaskDefinition::get_Triggers", "ITriggerCollection::Create", "ITrigger::put_Id",
                    "ITaskDefinition::get_Principal", "IPrincipal::put_RunLevel", "ITaskDefinition::get_Settings",
                    "ITaskSettings::put", "ITaskSettings::put", "ITaskSettings::put", "ITaskSettings::put",
                    "ITaskSettings::put", "ITaskSettings::put_ExecutionTimeLimit", "ITaskDefinition::get_Actions",
                    "IActionCollection::Create", "IAction::QueryInterface(IExecAction)", "IExecAction::put_Path",
                    "IExecAction::put_Arguments", "ITaskFolder::RegisterTaskDefinition"));

    const auto& task = scheduler.Registration();
    // Four empty variants make Connect use the local machine and the current user.
    EXPECT_THAT(task.connectArguments, ElementsAre(VT_EMPTY, VT_EMPTY, VT_EMPTY, VT_EMPTY));
    EXPECT_EQ(task.folderPath, L"\\");
    EXPECT_THAT(task.newTaskFlags, ElementsAre(0u));
    EXPECT_THAT(task.triggerTypes, ElementsAre(TASK_TRIGGER_LOGON));
    EXPECT_EQ(task.triggerId, L"Administrator");
    EXPECT_THAT(task.runLevels, ElementsAre(TASK_RUNLEVEL_HIGHEST));
    EXPECT_THAT(task.settings,
                ElementsAre(L"StopIfGoingOnBatteries=0", L"DisallowStartIfOnBatteries=0",
                            L"AllowDemandStart=" + std::to_wstring(VARIANT_TRUE), L"StartWhenAvailable=0",
                            L"MultipleInstances=0", L"ExecutionTimeLimit=PT0S"));
    EXPECT_THAT(task.actionTypes, ElementsAre(TASK_ACTION_EXEC));
    EXPECT_EQ(task.path, L"C:\\Program Files (x86)\\Caloryn\\Thermolyx.exe");
    EXPECT_EQ(task.arguments, L"-hide");
    EXPECT_EQ(task.taskName, L"Caloryn StartupTask");
    EXPECT_TRUE(task.definitionIsTheNewTask);
    // TASK_CREATE_OR_UPDATE makes a later run replace the task of the same name rather than fail.
    EXPECT_EQ(task.registerFlags, TASK_CREATE_OR_UPDATE);
    EXPECT_EQ(task.userType, VT_EMPTY);
    EXPECT_EQ(task.passwordType, VT_EMPTY);
    EXPECT_EQ(task.logonType, TASK_LOGON_INTERACTIVE_TOKEN);
    // The security descriptor is passed as an empty BSTR, not as an empty variant like the user
    // and password.
    EXPECT_EQ(task.sddlType, VT_BSTR);
    EXPECT_EQ(task.sddl, L"");
}

// One failing step: the step the fake fails, the stderr text before the hex code, the expected
// return value, and the last call the fake should record.
struct FailingStep {
    Step step;
    const char* line;
    int result;
    const char* lastCall;
};

class StartupTaskFailure : public testing::TestWithParam<FailingStep> {};

// Each failing step writes its own line with the code, stops there, releases what it
// obtained and ends COM; only the registration itself counts as reached.
TEST_P(StartupTaskFailure, WritesItsLineAndReleasesEverything) {
    const FailingStep& c = GetParam();
    TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    FakeTaskScheduler scheduler;
    // Every step fails with the same HRESULT, so each expected stderr line is the case's prefix
    // plus "80070005".
    scheduler.FailAt(c.step, static_cast<HRESULT>(0x80070005));
    const Outcome outcome = Register(FactoryOf(scheduler));

    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.errors, std::string(c.line) + "80070005\n");
    // The program's log has the same failure, the step named without the code's wording.
    const std::string step(c.line, std::string_view(c.line).find(" with HRESULT"));
    const std::vector<std::string> logged = LogTexts(logFolder.Path() / "Thermolyx.log");
    ASSERT_EQ(logged.size(), 1u);
    // rfind at position 0 returning 0 is a starts-with test; any text after the code is allowed.
    EXPECT_EQ(logged[0].rfind("logon task not registered: " + step + ": error 0x80070005", 0), 0u) << logged[0];
    EXPECT_FALSE(outcome.comLeftInitialised);
    EXPECT_THAT(scheduler.HeldReferences(), Each(0));
    EXPECT_FALSE(scheduler.ReleasedWithoutCom());
    ASSERT_FALSE(scheduler.Calls().empty());
    // The last recorded call shows that nothing ran after the failing step.
    EXPECT_EQ(scheduler.Calls().back(), c.lastCall);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, StartupTaskFailure,
    testing::Values(
        FailingStep{Step::Connect, "Failed to connect to Task Scheduler service with HRESULT: 0x", 1,
                    "ITaskService::Connect"},
        FailingStep{Step::GetFolder, "Failed to get root folder with HRESULT: 0x", 1, "ITaskService::GetFolder"},
        FailingStep{Step::NewTask, "Failed to create new task with HRESULT: 0x", 1, "ITaskService::NewTask"},
        FailingStep{Step::GetTriggers, "Failed to get trigger collection with HRESULT: 0x", 1,
                    "ITaskDefinition::get_Triggers"},
        FailingStep{Step::CreateTrigger, "Failed to create trigger with HRESULT: 0x", 1, "ITriggerCollection::Create"},
        FailingStep{Step::SetTriggerId, "Failed to set trigger ID with HRESULT: 0x", 1, "ITrigger::put_Id"},
        FailingStep{Step::GetPrincipal, "Failed to get principal with HRESULT: 0x", 1,
                    "ITaskDefinition::get_Principal"},
        FailingStep{Step::SetRunLevel, "Failed to set run level with HRESULT: 0x", 1, "IPrincipal::put_RunLevel"},
        FailingStep{Step::GetActions, "Failed to get action collection with HRESULT: 0x", 1,
                    "ITaskDefinition::get_Actions"},
        FailingStep{Step::CreateAction, "Failed to create action with HRESULT: 0x", 1, "IActionCollection::Create"},
        FailingStep{Step::QueryExecAction, "Failed to query exec action interface with HRESULT: 0x", 1,
                    "IAction::QueryInterface(IExecAction)"},
        FailingStep{Step::SetPath, "Failed to set executable path with HRESULT: 0x", 1, "IExecAction::put_Path"},
        FailingStep{Step::SetArguments, "Failed to set command line arguments with HRESULT: 0x", 1,
                    "IExecAction::put_Arguments"},
        FailingStep{Step::Register, "Failed to register task definition with HRESULT: 0x", 0,
                    "ITaskFolder::RegisterTaskDefinition"}));

TEST(StartupTask, ServiceThatCannotBeCreatedIsReportedAndComEnded) {
    // The factory fails and leaves no service; the registration reports that HRESULT and returns 1
    // with nothing else to release.
    const Outcome outcome = Register([](ITaskService** service) {
        *service = nullptr;
        return REGDB_E_CLASSNOTREG;
    });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.errors, "Failed to create Task Scheduler instance with HRESULT: 0x80040154\n");
    EXPECT_FALSE(outcome.comLeftInitialised);
}

// The settings are a nicety: without them, or with setters that refuse, the task
// is still registered and nothing is written.
TEST(StartupTask, SettingsThatFailAreNotLookedAt) {
    // A fresh scheduler for each step, so one failure cannot leak into the next run.
    for (const Step step : {Step::GetSettings, Step::SetSetting}) {
        FakeTaskScheduler scheduler;
        scheduler.FailAt(step, E_FAIL);
        const Outcome outcome = Register(FactoryOf(scheduler));
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.errors, "");
        // The failed settings step did not stop the registration from being reached.
        EXPECT_EQ(scheduler.Calls().back(), "ITaskFolder::RegisterTaskDefinition");
        EXPECT_EQ(scheduler.Registration().path, kFolder + L"Thermolyx.exe");
        EXPECT_THAT(scheduler.HeldReferences(), Each(0));
    }
}

// On the UI thread COM is already initialised: the registration's own
// initialisation nests and its end leaves the thread's as it was.
TEST(StartupTask, NestedComInitialisationStaysBalanced) {
    FakeTaskScheduler scheduler;
    const bool balanced = OnFreshThread([&] {
        ::CoInitialize(nullptr);
        testing::internal::CaptureStderr();
        const int result = RegisterStartupTask(FactoryOf(scheduler), kFolder);
        // The captured text is thrown away; it is captured only to keep it off the console.
        testing::internal::GetCapturedStderr();
        const bool stillInitialised = ComInitialisedOnThisThread();
        ::CoUninitialize();
        return result == 0 && stillInitialised && !ComInitialisedOnThisThread();
    });
    EXPECT_TRUE(balanced);
    EXPECT_THAT(scheduler.HeldReferences(), Each(0));
}

// A thread already in the multithreaded apartment cannot enter a single-threaded
// one: nothing is created and COM is not uninitialised on the caller's behalf.
TEST(StartupTask, FailedComInitialisationStopsAtOnce) {
    bool serviceAsked = false;
    const Outcome outcome = OnFreshThread([&] {
        ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        Outcome inner;
        testing::internal::CaptureStderr();
        inner.result = RegisterStartupTask(
            [&](ITaskService** service) {
                serviceAsked = true;
                *service = nullptr;
                return E_FAIL;
            },
            kFolder);
        inner.errors = testing::internal::GetCapturedStderr();
        APTTYPE type;
        APTTYPEQUALIFIER qualifier;
        // The thread still reports the multithreaded apartment, so the registration did not
        // uninitialise COM after its own initialisation failed.
        inner.comLeftInitialised = SUCCEEDED(::CoGetApartmentType(&type, &qualifier)) && type == APTTYPE_MTA;
        ::CoUninitialize();
        return inner;
    });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.errors, "CoInitialize failed with HRESULT: 0x80010106\n");
    EXPECT_TRUE(outcome.comLeftInitialised);
    // The factory was never called, so no service was created.
    EXPECT_FALSE(serviceAsked);
}

// Wine's own Task Scheduler: connects and makes the task, but has no logon trigger.
// On a real machine this would replace the logon task of whoever runs the suite.
TEST(StartupTask, WineServiceStopsAtTheLogonTrigger) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "registers a real logon task: runs under Wine only";
    }
    const Outcome outcome = OnFreshThread([] {
        Outcome inner;
        testing::internal::CaptureStderr();
        // Called without a factory or folder, unlike the other tests, so no fake is involved.
        inner.result = RegisterStartupTask();
        inner.errors = testing::internal::GetCapturedStderr();
        inner.comLeftInitialised = ComInitialisedOnThisThread();
        return inner;
    });
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.errors, "Failed to create trigger with HRESULT: 0x80004001\n");
    EXPECT_FALSE(outcome.comLeftInitialised);
}

}  // namespace
