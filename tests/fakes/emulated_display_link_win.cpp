#include "emulated_display_link_win.h"

#include <dbt.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/timestamp.h"
#include "display_report_text.h"
#include "fake_display.h"

namespace fake_display {

namespace {

constexpr wchar_t kDisplaysVariable[] = L"THERMOLYX_EMULATED_DISPLAYS";
constexpr wchar_t kReportsVariable[] = L"THERMOLYX_EMULATED_DISPLAY_REPORTS";
constexpr wchar_t kControlVariable[] = L"THERMOLYX_EMULATED_DISPLAY_CONTROL";

// A window that does not answer within this time misses the notification, as it
// would miss the system's.
constexpr UINT kNotifyTimeoutMs = 1000;
// At most 15 characters: what Linux keeps of a thread's name.
constexpr wchar_t kThreadName[] = L"HID emulator";

// Wine gives the name to the Linux thread too, so the cost benchmark counts this
// thread apart from the program's own. Looked up by name: the headers here do not
// declare it, and Windows has it only from Windows 10 on.
void NameThisThread() {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (const auto set = reinterpret_cast<SetDescription>(
            reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")))) {
        set(::GetCurrentThread(), kThreadName);
    }
}

constexpr GUID kUsbDeviceInterface = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr GUID kHidInterface = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

std::wstring Variable(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

// The ASCII characters of a wide text; others become '?', which no count accepts.
std::string Ascii(const std::wstring& text) {
    std::string ascii;
    for (const wchar_t c : text) {
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return ascii;
}

// The control file's size and last write time, and when it was last read.
struct ControlFileStamp {
    bool present = false;
    ULONGLONG size = 0;
    ULONGLONG written = 0;
    ULONGLONG read = 0;
};

// Longer than the coarsest clock a file system stamps writes with.
constexpr ULONGLONG kWriteTimeMargin = 10'000'000;  // 1 s in FILETIME units

ULONGLONG Combined(DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; }

// Whether the control file may hold something else than at its last read. Reading it
// costs an open and a close, each a request to the wineserver under Wine, five times a
// second; its attributes cost none. A write soon after the last one may leave the size
// and the coarse write time as they were, so the file is read again until a read comes
// a margin after the write time it saw: any later write then stamps a later time.
bool ControlFileMayHaveChanged(const std::filesystem::path& path, ControlFileStamp& seen) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        seen = {};
        return false;  // no file holds no count
    }
    const ULONGLONG size = Combined(data.nFileSizeHigh, data.nFileSizeLow);
    const ULONGLONG written = Combined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    const bool same = seen.present && size == seen.size && written == seen.written;
    if (same && seen.read >= written + kWriteTimeMargin) {
        return false;
    }
    FILETIME clock = {};
    ::GetSystemTimeAsFileTime(&clock);
    seen = {true, size, written, Combined(clock.dwHighDateTime, clock.dwLowDateTime)};
    return true;
}

// The USB device interface of an emulated display, which the system names first when
// a display arrives.
std::wstring UsbInterfacePath(int display) {
    const Options device;
    wchar_t path[128] = {};
    std::swprintf(path, std::size(path),
                  L"\\\\?\\USB#VID_%04X&PID_%04X#EMULATED%d#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", device.vendorId,
                  device.productId, display);
    return path;
}

BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM windows) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId()) {
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    }
    return TRUE;
}

// Sends the device-interface broadcast for `path` to every top-level window of this
// process and waits for each to handle it, as the system does.
void TellWindows(WPARAM event, const GUID& interfaceClass, const std::wstring& path) {
    const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (path.size() + 1) * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(size, 0);
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
    broadcast->dbcc_size = static_cast<DWORD>(size);
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    broadcast->dbcc_classguid = interfaceClass;
    std::memcpy(broadcast->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));

    std::vector<HWND> windows;
    ::EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
    for (const HWND window : windows) {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(broadcast), SMTO_NORMAL,
                              kNotifyTimeoutMs, &answer);
    }
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

LinkSettings LinkSettingsFromEnvironment() {
    LinkSettings settings;
    if (const std::optional<int> count = ParseDisplayCount(Ascii(Variable(kDisplaysVariable)))) {
        settings.displaysAtStart = *count;
    }
    settings.reportFile = Variable(kReportsVariable);
    settings.controlFile = Variable(kControlVariable);
    return settings;
}

EmulatedDisplayLink::EmulatedDisplayLink(LinkSettings settings) : settings_(std::move(settings)) {
    if (!settings_.reportFile.empty()) {
        reports_.open(settings_.reportFile, std::ios::binary | std::ios::app);
    }
    SetReportObserver([this](int display, const std::vector<std::uint8_t>& bytes) { WriteReport(display, bytes); });
    // Plugged in before the program looks: nobody is told, as the system tells nobody
    // of a display that was there before a window registered.
    for (int i = 0; i < settings_.displaysAtStart; ++i) {
        plugged_.push_back(Plug());
    }
    if (!settings_.controlFile.empty()) {
        control_ = std::thread([this] { FollowControlFile(); });
    }
}

EmulatedDisplayLink::~EmulatedDisplayLink() {
    SetReportObserver({});
    {
        std::lock_guard guard(stopLock_);
        stopping_ = true;
    }
    stopAsked_.notify_all();
    if (control_.joinable()) {
        control_.join();
    }
}

void EmulatedDisplayLink::WriteReport(int display, const std::vector<std::uint8_t>& bytes) {
    const std::string line = Base::LocalTimestamp() + " display " + std::to_string(display) + ": " +
                             DisplayReportText(bytes.data(), bytes.size()) + "\n";
    std::lock_guard guard(reportLock_);
    if (reports_.is_open()) {
        reports_ << line << std::flush;  // flushed, so that someone following the file sees each report at once
    } else {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
}

void EmulatedDisplayLink::FollowControlFile() {
    NameThisThread();
    ControlFileStamp seen;
    std::unique_lock lock(stopLock_);
    while (!stopAsked_.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return stopping_; })) {
        lock.unlock();
        if (!ControlFileMayHaveChanged(settings_.controlFile, seen)) {
            lock.lock();
            continue;
        }
        if (const std::optional<int> count = ReadDisplayCount(settings_.controlFile)) {
            SetPluggedCount(*count);
        }
        lock.lock();
    }
}

void EmulatedDisplayLink::SetPluggedCount(int count) {
    while (static_cast<int>(plugged_.size()) < count) {
        const int display = Plug();
        plugged_.push_back(display);
        TellWindows(DBT_DEVICEARRIVAL, kUsbDeviceInterface, UsbInterfacePath(display));
        TellWindows(DBT_DEVICEARRIVAL, kHidInterface, Wide(VendorCollectionPath(display)));
    }
    while (static_cast<int>(plugged_.size()) > count) {
        const int display = plugged_.back();
        plugged_.pop_back();
        Unplug(display);
        TellWindows(DBT_DEVICEREMOVECOMPLETE, kHidInterface, Wide(VendorCollectionPath(display)));
        TellWindows(DBT_DEVICEREMOVECOMPLETE, kUsbDeviceInterface, UsbInterfacePath(display));
    }
}

}  // namespace fake_display
