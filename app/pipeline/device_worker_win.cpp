#include "pipeline/device_worker_win.h"

#include <utility>

#include "core/manager.h"
#include "log/program_log_win.h"
#include "pipeline/hid_device.h"

namespace Thermolyx {

namespace {

// "device scan: 2 displays: PATH, PATH".
std::string DeviceScanLogLine(const std::vector<std::string>& paths) {
    std::string line = "device scan: " + std::to_string(paths.size()) + (paths.size() == 1 ? " display" : " displays");
    const char* separator = ": ";
    for (const std::string& path : paths) {
        line += separator;
        line += path;
        separator = ", ";
    }
    return line;
}

}  // namespace

DeviceWorker::DeviceWorker(PipelineWindow& window) : window_(window) {}

void DeviceWorker::QueueCommand(WorkerCommand command) { commands_.Push(command); }

void DeviceWorker::QueueAfterNextTick(WorkerCommand command) { afterNextTick_.Push(command); }

void DeviceWorker::SetUpdateCommands(UpdateCommands* updates) { updates_ = updates; }

void DeviceWorker::SetDisplayChoice(DisplayChoice choice) {
    tempeType_.store(choice.tempeType, std::memory_order_relaxed);
    deviceType_.store(choice.deviceType, std::memory_order_relaxed);
}

const SensorBlock* DeviceWorker::SensorView() const { return sensorBlock_.View(); }

void DeviceWorker::Run() {
    const std::optional<WorkerCommand> command = commands_.Pop();
    if (!command) {
        MonitorTick();
        while (const std::optional<WorkerCommand> waiting = afterNextTick_.Pop()) {
            commands_.Push(*waiting);
        }
        return;
    }
    if (*command == kCommandDeviceScan) {
        DeviceScan();
    } else if (*command >= kCommandFirstUpdate && *command <= kCommandLastUpdate && updates_ != nullptr) {
        if (updates_->RunUpdateCommand(*command)) {
            running = 0;  // this step is the worker's last; the window's thread ends the program
        }
    }
    // Any other number is dropped.
}

void DeviceWorker::StopRequested() {
    if (updates_ != nullptr) {
        updates_->StopTransfers();
    }
}

void DeviceWorker::MonitorTick() {
    const SensorBlock* block = SensorView();
    if (block != nullptr) {
        const DisplayChoice choice{tempeType_.load(std::memory_order_relaxed),
                                   deviceType_.load(std::memory_order_relaxed)};
        const std::optional<DisplayFrame> frame = ComposeDisplayFrame(ReadSensorBlock(*block), choice);
        if (!frame) {
            return;  // power reads 999 W or more: show nothing, poll again after the short pause
        }
        Orvik::Manager::SetCPUTemp(static_cast<float>(frame->temperature));
        Orvik::Manager::SetCPUPower(static_cast<float>(frame->secondNumber));
        window_.InvalidateReadings();
        WriteOutcome outcome;
        if (HidDevice::Instance().WriteAll(frame->report.data(), &outcome)) {
            WatchForStaleDisplays(outcome);
        }
    }
    // Without a block there is nothing to show, but the tick still keeps its pace.
    SleepWhileRunning(kTickWaitMs);
}

// A display that opens but refuses every report brings a scan every few seconds for
// as long as it stays plugged in: the streak's first scan is logged, then one an hour.
void DeviceWorker::WatchForStaleDisplays(WriteOutcome outcome) {
    if (staleDisplays_.NoteWrite(outcome)) {
        const std::optional<int> unlogged = staleScans_.Occurred(FailureStreak::Clock::now());
        quietScan_ = !unlogged;
        if (unlogged) {
            std::string line = "no display took the last " + std::to_string(StaleDisplayWatch::kFailedTicksBeforeScan) +
                               " reports: device scan queued";
            if (*unlogged > 0) {
                line += " (" + std::to_string(*unlogged) + " more such scans since the last line)";
            }
            LogLine(line);
        }
        commands_.Push(kCommandDeviceScan);
    } else if (!outcome.NoneTookIt()) {
        const int scans = staleScans_.Ended();
        if (scans > 1) {
            LogLine((outcome.delivered > 0 ? "a display took the report again after " : "no display listed after ") +
                    std::to_string(scans) + " device scans for unanswered reports");
        }
    }
}

void DeviceWorker::DeviceScan() {
    HidDevice& hid = HidDevice::Instance();
    hid.ScanForDisplays();
    window_.SetDeviceCountText(DeviceCountText(hid.DeviceCount()));
    const std::string line = DeviceScanLogLine(hid.DevicePaths());
    if (!std::exchange(quietScan_, false) || line != lastScanLine_) {
        LogLine(line);
    }
    lastScanLine_ = line;
    for (const std::string& failure : hid.TakeFailures()) {
        LogLine(failure);
    }

    if (sensorBlock_.View() != nullptr) {
        return;
    }
    bool created = false;
    if (!sensorBlock_.MapSensorBlock(&created)) {
        LogFailure("sensor block not mapped", ::GetLastError());
    } else if (created) {
        // Readings stay 0 until a server opens the block and writes them.
        LogLine("sensor block mapped: created here, no sensor server has opened it yet");
    } else {
        LogLine("sensor block mapped");
    }
}

std::wstring DeviceCountText(int count) { return L"Device:" + std::to_wstring(count > 0 ? count : 0); }

}  // namespace Thermolyx
