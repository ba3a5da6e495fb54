#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "log/failure_streak.h"
#include "pipeline/command_queue.h"
#include "pipeline/display_report.h"
#include "pipeline/pipeline_window.h"
#include "pipeline/sensor_block_map_win.h"
#include "pipeline/stale_display_watch.h"
#include "pipeline/thread_basic_win.h"
#include "pipeline/update_commands.h"

namespace Thermolyx {

// The main window's worker: one command per step, or a tick when none waits.
// Everything that touches the displays, the sensor block or the network runs here.
class DeviceWorker : public CThreadBasic {
public:
    static constexpr DWORD kStepPauseMs = 16;
    static constexpr DWORD kTickWaitMs = 1000;

    explicit DeviceWorker(PipelineWindow& window);

    // UI thread: appends a command for the worker.
    void QueueCommand(WorkerCommand command);
    // UI thread: a command that waits for the next tick to end before it is queued,
    // so that slow work (an update check) does not hold back the display's report.
    void QueueAfterNextTick(WorkerCommand command);

    // Commands 3 to 8 go here; without a handler they are dropped.
    void SetUpdateCommands(UpdateCommands* updates);

    // UI thread, on a click: the choices the next tick shows.
    void SetDisplayChoice(DisplayChoice choice);

    // The block once the first device scan has mapped it; null until then.
    const SensorBlock* SensorView() const;

protected:
    // One worker step: the dispatcher.
    void Run() override;

    void MonitorTick();
    void DeviceScan();
    // A download or check in progress ends at once.
    void StopRequested() override;

private:
    // Queues a scan when displays stop taking reports, and logs the streak sparingly.
    void WatchForStaleDisplays(WriteOutcome outcome);

    PipelineWindow& window_;
    UpdateCommands* updates_ = nullptr;
    CommandQueue commands_;
    CommandQueue afterNextTick_;
    // Written by the UI thread on a click, read by the next tick.
    std::atomic<std::int32_t> tempeType_{0};
    std::atomic<std::int32_t> deviceType_{0};

    SensorBlockMapping sensorBlock_;
    // Worker thread only.
    StaleDisplayWatch staleDisplays_;
    FailureStreak staleScans_;
    // The next scan is one of a streak's rescans that got no line: it too stays out of
    // the log unless it finds something other than the last scan did.
    bool quietScan_ = false;
    std::string lastScanLine_;
};

// "Device:%d" for the device-count text.
std::wstring DeviceCountText(int count);

}  // namespace Thermolyx
