#pragma once

#include "pipeline/command_queue.h"

namespace Thermolyx {

inline constexpr WorkerCommand kCommandCheckSoftwareAnswering = 3;
inline constexpr WorkerCommand kCommandCheckFirmwareAnswering = 4;
inline constexpr WorkerCommand kCommandCheckSoftwareQuiet = 5;
inline constexpr WorkerCommand kCommandCheckFirmwareQuiet = 6;
inline constexpr WorkerCommand kCommandInstallSoftware = 7;
inline constexpr WorkerCommand kCommandInstallFirmware = 8;

// Runs the update checks and installs (worker commands 3 to 8) on the worker thread.
class UpdateCommands {
public:
    // True when an installer or tool started and now runs in the program's place:
    // the worker then ends, so the display it may be updating gets no more reports.
    virtual bool RunUpdateCommand(WorkerCommand command) = 0;
    // From the UI thread as the worker stops: cuts a transfer in progress short, and
    // every later one, so the worker can end within its stop's wait.
    virtual void StopTransfers() = 0;

protected:
    ~UpdateCommands() = default;
};

}  // namespace Thermolyx
