// Runs the orderly exit against a worker of its own and leaves a file behind when
// its static objects are destroyed, so a test can see how the process ended.
//   exit_probe MARKER_FILE stuck|ends
#include <windows.h>

#include <cwchar>
#include <string>

#include "base/win/handles.h"
#include "pipeline/thread_basic_win.h"
#include "shell/orderly_exit_win.h"

namespace {

// Writes its file when destroyed: a trace of a process that ran its static destructors.
class StaticTrace {
public:
    ~StaticTrace() {
        if (!path.empty()) {
            Base::UniqueFileHandle file(
                ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        }
    }
    std::wstring path;
};
StaticTrace trace;

// A worker whose step cannot be cut short, as a tick blocked in a display write is.
class Worker : public CThreadBasic {
public:
    ~Worker() { StopThread(); }
    DWORD stepMs = 0;
    Base::UniqueHandle inStep{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};

protected:
    void Run() override {
        ::SetEvent(inStep.Get());
        ::Sleep(stepMs);
    }
};

class ProbeSteps : public Thermolyx::ExitSteps {
public:
    explicit ProbeSteps(Worker& worker) : worker_(worker) {}
    bool StopWorker() override { return worker_.StopThread(); }
    void StopSensorServer() override {}
    void RemoveTrayIcon() override {}
    void ShutDownServices() override {}
    void DestroyMainDialog() override {}

private:
    Worker& worker_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    trace.path = argv[1];
    static Worker worker;
    worker.stepMs = std::wcscmp(argv[2], L"stuck") == 0 ? 8000 : 0;
    worker.StartThread(16, true);
    ::WaitForSingleObject(worker.inStep.Get(), INFINITE);
    ProbeSteps steps(worker);
    return Thermolyx::RunOrderlyExit(steps);
}
