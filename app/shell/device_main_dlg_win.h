#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/mdialog.h"
#include "pipeline/device_worker_win.h"
#include "pipeline/pipeline_window.h"
#include "shell/main_window_environment_win.h"
#include "shell/sensor_source_lines_win.h"
#include "shell/server_watch.h"
#include "shell/settings.h"
#include "shell/tray_icon_win.h"

namespace Orvik {
class MControlFont;
}

// The program's main window: the readings over the background, the unit and mode
// switches, the close button that hides it to the tray, and the settings page. It
// owns the worker and everything the worker reaches, the tray icon and the settings.
class DeviceMainDlg : public Orvik::MDialog, public Thermolyx::PipelineWindow {
public:
    explicit DeviceMainDlg(Thermolyx::MainWindowEnvironment environment);
    ~DeviceMainDlg() override;

    // Creates the window, visible, in the lower right corner of the work area;
    // OnInitDialog runs inside. The caller then runs it with ShowModal.
    HWND CreateMainWindow();

    // UI thread: work for the worker.
    void QueueCommand(WorkerCommand command);
    // Stops the worker; false when it is still inside a step after the wait.
    bool StopThread();
    // Takes the tray icon out now; nothing when it is not shown.
    void RemoveTrayIcon();

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnInitDialog() override;
    void InitUI(Orvik::CRect client) override;
    void UISize(Orvik::CRect client) override;
    // Control notifications are not used: clicks are hit-tested in OnLButtonDown.
    long OnMessage(unsigned controlId, unsigned event, unsigned wParam, long lParam) override;
    int OnMouseMove(unsigned flags, Orvik::CPoint point) override;
    int OnLButtonDown(unsigned flags, Orvik::CPoint point) override;
    void OnTimer(unsigned id) override;

    // An update check's answer: tells or asks the user; YES queues the install.
    long OnUpdateResult(WPARAM what, LPARAM newer);

    // The worker's side (worker thread).
    void InvalidateReadings() override;
    void SetDeviceCountText(const std::wstring& text) override;

private:
    // The device-count text travels to the UI thread in this message: the control's
    // title must not change under a paint.
    static constexpr UINT kDeviceCountChanged = WM_APP + 1;

    // Stops the worker; a worker still in its step is logged.
    void StopWorkerNow();
    void ApplyChoicePictures();
    void ShowSettingsPage(bool shown);
    void RepaintAll();
    void SwitchInputMethodOff();
    void ApplyDeviceCountText();

    Thermolyx::MainWindowEnvironment environment_;
    Thermolyx::DeviceWorker worker_{*this};
    std::unique_ptr<Thermolyx::Updater> updater_;
    Thermolyx::TrayIcon tray_{*this};
    Thermolyx::ServerWatch serverWatch_;

    // Owned by the paint manager.
    Orvik::MControlFont* closeButton_ = nullptr;
    Orvik::MControlFont* settingsButton_ = nullptr;
    Orvik::MControlFont* lightPicture_ = nullptr;
    Orvik::MControlFont* unitPicture_ = nullptr;
    Orvik::MControlFont* modePicture_ = nullptr;
    Orvik::MControlFont* helpPicture_ = nullptr;
    Orvik::MControlFont* versionText_ = nullptr;
    Orvik::MControlFont* deviceCountText_ = nullptr;
    Thermolyx::SensorSourceLines sourceLines_;

    bool settingsShown_ = false;
    bool mouseOverClose_ = false;
    Thermolyx::SettingValues settings_;

    std::mutex deviceCountLock_;
    std::wstring deviceCount_ = L"Device:0";
};
