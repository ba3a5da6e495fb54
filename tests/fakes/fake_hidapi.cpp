// The hidapi C functions the transport calls, answered by emulated displays.
#include <hidapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <condition_variable>

#include "fake_display.h"

namespace {

// A vendor-collection send whose first two bytes are kReportId and kVersionRequest arms the
// feature reads that follow.
constexpr std::uint8_t kReportId = 7;
constexpr std::uint8_t kVersionRequest = 0xFD;
// Byte 1 of a stale answer, so tests can tell it from a version.
constexpr std::uint8_t kStaleMarker = 0xEE;

// Everything known about one emulated display: the Set* calls write its flags, and the hid_*
// functions read them and append what was sent.
struct Display {
    fake_display::Options options;
    bool plugged = true;
    bool openFails = false;
    bool sendFails = false;
    bool readFails = false;
    bool readHangs = false;
    // Reads still write the whole answer but report this many bytes; e.g. 2 on a 65-byte buffer
    // returns 2.
    int answerLength = -1;  // -1: the whole buffer
    std::uint8_t versionHigh = 0x01;
    std::uint8_t versionLow = 0x05;
    int staleAnswers = 0;
    std::uint8_t staleByte0 = 0;
    // Set by each vendor-collection send: true only when that send was a version request, so any
    // other report disarms reads again.
    bool versionAsked = false;
    int featureReads = 0;
    std::vector<fake_display::SentReport> vendorReports;
    std::vector<fake_display::SentReport> secondReports;
};

// All emulator state behind one mutex, shared by the control functions and the hidapi entry
// points, which may run on different threads.
struct State {
    std::mutex lock;
    // Wakes reads blocked by readHangs; notified on unplug, reset and every SetReadHangs.
    std::condition_variable hangReleased;
    std::map<int, Display> displays;
    fake_display::ReportObserver observer;
    // Ids start at 1 and only grow, so no id is handed out twice.
    int nextId = 1;
    int openHandles = 0;
    // What hid_error(NULL) answers: the last failure outside a device, worded as
    // hidapi's Windows backend words it.
    std::wstring lastError;
};

// A function-local static, built on first use, so it exists before the first call from any file.
State& TheState() {
    static State state;
    return state;
}

// The same display and collection give the same path each time, which is how hid_open_path finds a
// device: it rebuilds each path and compares.
std::string PathOf(int id, const Display& display, bool vendorCollection) {
    if (vendorCollection && !display.options.pathOverride.empty()) {
        return display.options.pathOverride;
    }
    // On Windows the collection number is 01 for the vendor collection and 02 for the second;
    // elsewhere display 3 gets nodes 4 and 5.
    char path[128];
#ifdef _WIN32
    std::snprintf(
        path, sizeof(path), "\\\\?\\hid#vid_%04x&pid_%04x&col%02d#%d&0&000%d#{4d1e55b2-f16f-11cf-88cb-001111000030}",
        display.options.vendorId, display.options.productId, vendorCollection ? 1 : 2, id, vendorCollection ? 0 : 1);
#else
    // hidapi's hidraw backend names each interface by its node; the emulated ones are
    // numbered so that they cannot be taken for a real node of this machine.
    std::snprintf(path, sizeof(path), "/dev/hidraw-emulated%d", (id - 1) * 2 + (vendorCollection ? 0 : 1));
#endif
    return path;
}

// Allocated with calloc so hid_free_enumeration can release it with free; the zeroed extra element
// is the terminator.
wchar_t* DuplicateWide(const std::wstring& text) {
    auto* copy = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    std::wmemcpy(copy, text.c_str(), text.size());
    return copy;
}

}  // namespace

// A handle holds only a display id and a collection; all state stays with the display, so a handle
// outlives an unplug and its calls then fail.
struct hid_device_ {
    int display;
    bool vendorCollection;
};

namespace fake_display {

// The new display starts plugged with default flags and a copy of the options.
int Plug(const Options& options) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    const int id = state.nextId++;
    state.displays[id].options = options;
    return id;
}

// map::at throws for an id never plugged. The display stays in the map, so its records can still
// be read; hanging reads are woken and fail.
void Unplug(int display) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    state.displays.at(display).plugged = false;
    state.hangReleased.notify_all();
}

// Marks every display unplugged, so enumeration and open skip all of them, and wakes every hanging
// read.
void Reset() {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    for (auto& [id, display] : state.displays) {
        display.plugged = false;
    }
    state.hangReleased.notify_all();
}

// Runs the action under the lock with the display and its id and returns its result; an unknown id
// throws from map::at before the action runs.
template <typename Action>
auto WithDisplay(int id, Action action) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    return action(state.displays.at(id), id);
}

void SetVersion(int id, std::uint8_t high, std::uint8_t low) {
    WithDisplay(id, [&](Display& display, int) {
        display.versionHigh = high;
        display.versionLow = low;
    });
}

void SetStaleAnswers(int id, int count, std::uint8_t byte0) {
    WithDisplay(id, [&](Display& display, int) {
        display.staleAnswers = count;
        display.staleByte0 = byte0;
    });
}

void SetOpenFails(int id, bool fails) {
    WithDisplay(id, [&](Display& display, int) { display.openFails = fails; });
}

void SetSendFails(int id, bool fails) {
    WithDisplay(id, [&](Display& display, int) { display.sendFails = fails; });
}

void SetReadFails(int id, bool fails) {
    WithDisplay(id, [&](Display& display, int) { display.readFails = fails; });
}

void SetAnswerLength(int id, int length) {
    WithDisplay(id, [&](Display& display, int) { display.answerLength = length; });
}

void SetReadHangs(int id, bool hangs) {
    WithDisplay(id, [&](Display& display, int) { display.readHangs = hangs; });
    // Notified after the lock is released; the woken read rechecks readHangs itself.
    TheState().hangReleased.notify_all();
}

std::vector<SentReport> SentReports(int id) {
    // A copy taken under the lock, so the caller can read it while sends go on.
    return WithDisplay(id, [](Display& display, int) { return display.vendorReports; });
}

std::vector<SentReport> SentToSecondCollection(int id) {
    return WithDisplay(id, [](Display& display, int) { return display.secondReports; });
}

int FeatureReads(int id) {
    return WithDisplay(id, [](Display& display, int) { return display.featureReads; });
}

std::string VendorCollectionPath(int id) {
    return WithDisplay(id, [](Display& display, int displayId) { return PathOf(displayId, display, true); });
}

// A send that already copied the old observer still calls that one.
void SetReportObserver(ReportObserver observer) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    state.observer = std::move(observer);
}

int OpenHandles() {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    return state.openHandles;
}

}  // namespace fake_display

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    // Each session starts with no global error.
    state.lastError.clear();
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void) { return 0; }

// Builds hidapi's singly linked list in ascending id order, the map's order, keeping a pointer to
// the last next field so each node appends directly; a zero vendor or product id matches any.
struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    auto append = [&](int id, const Display& display, bool vendorCollection) {
        auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
        info->path = strdup(PathOf(id, display, vendorCollection).c_str());
        info->vendor_id = display.options.vendorId;
        info->product_id = display.options.productId;
        info->release_number = display.options.release;
        info->product_string = DuplicateWide(display.options.product);
        info->usage_page = vendorCollection ? 0xFF01 : display.options.secondUsagePage;
        info->usage = vendorCollection ? 0x0001 : display.options.secondUsage;
        // Interface numbers are left at -1, so only usage page and usage tell the two collections
        // apart.
        info->interface_number = -1;
        *tail = info;
        tail = &info->next;
    };
    for (const auto& [id, display] : state.displays) {
        const bool matches = (vendor_id == 0 || vendor_id == display.options.vendorId) &&
                             (product_id == 0 || product_id == display.options.productId);
        if (!display.plugged || !matches) {
            continue;
        }
        // Vendor collection first, then the second, so a display with both yields two adjacent
        // entries.
        append(id, display, true);
        if (display.options.secondCollection) {
            append(id, display, false);
        }
    }
    return head;
}

// Frees what hid_enumerate allocated: the strdup path, the DuplicateWide text and the calloc node.
void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs) {
    while (devs != nullptr) {
        hid_device_info* next = devs->next;
        std::free(devs->path);
        std::free(devs->product_string);
        std::free(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    // Cleared on every call, so hid_error(NULL) afterwards describes only this open.
    state.lastError.clear();
    for (const auto& [id, display] : state.displays) {
        if (!display.plugged) {
            continue;
        }
        // Each plugged display is matched on its vendor path and, when it has one, its second
        // path; openFails refuses either collection.
        for (const bool vendorCollection : {true, false}) {
            if (!vendorCollection && !display.options.secondCollection) {
                continue;
            }
            if (PathOf(id, display, vendorCollection) != path) {
                continue;
            }
            if (display.openFails) {
                state.lastError = L"open_device: (0x00000005) Access is denied.";
                return nullptr;
            }
            // Counted so tests can check that each opened handle gets closed.
            ++state.openHandles;
            return new hid_device_{id, vendorCollection};
        }
    }
    // Also the answer for the path of an unplugged display.
    state.lastError = L"open_device: (0x00000002) The system cannot find the file specified.";
    return nullptr;
}

// Only the global error is asked for; a device's own is never set.
HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    // A device's error is always Success; so is the global one until an open has failed.
    if (dev != nullptr || state.lastError.empty()) {
        return L"Success";
    }
    // Good until the next call, as hidapi's own.
    static thread_local std::wstring answer;
    // Copied into a thread_local so the pointer stays valid after the lock is released, until this
    // thread calls again.
    answer = state.lastError;
    return answer.c_str();
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev) {
    // Null is ignored; a non-null handle lowers the count even if its display is unplugged.
    if (dev == nullptr) {
        return;
    }
    State& state = TheState();
    {
        std::lock_guard guard(state.lock);
        --state.openHandles;
    }
    delete dev;
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    State& state = TheState();
    std::lock_guard guard(state.lock);
    const Display& display = state.displays.at(dev->display);
    // maxlen 0 is refused so that maxlen - 1 below cannot wrap.
    if (!display.plugged || display.options.productStringFails || maxlen == 0) {
        return -1;
    }
    // wcsncpy stops at maxlen without a terminator, so one is forced: with maxlen 5 the caller
    // gets "Cool".
    std::wcsncpy(string, display.options.product.c_str(), maxlen);
    string[maxlen - 1] = L'\0';
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length) {
    State& state = TheState();
    std::unique_lock guard(state.lock);
    Display& display = state.displays.at(dev->display);
    // An empty report fails like a refused send, and nothing is recorded.
    if (!display.plugged || display.sendFails || length == 0) {
        return -1;
    }
    fake_display::SentReport report{std::vector<std::uint8_t>(data, data + length)};
    // The second collection only records the report; it neither arms reads nor reaches the
    // observer.
    if (!dev->vendorCollection) {
        display.secondReports.push_back(report);
        return static_cast<int>(length);
    }
    display.vendorReports.push_back(report);
    display.versionAsked = length >= 2 && data[0] == kReportId && data[1] == kVersionRequest;
    // The observer is copied and the lock dropped before the call, so the observer may call back
    // into the emulator without deadlocking on the non-recursive mutex.
    const fake_display::ReportObserver observer = state.observer;
    guard.unlock();
    if (observer) {
        observer(dev->display, report.bytes);
    }
    return static_cast<int>(length);
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length) {
    State& state = TheState();
    std::unique_lock guard(state.lock);
    Display& display = state.displays.at(dev->display);
    // Counted before any check, so failed and hanging reads count too; the count is also the
    // ordinal written into stale answers.
    ++display.featureReads;
    if (display.readHangs) {
        // The predicate guards against spurious wakeups; once released, the read fails even if the
        // display stays plugged.
        state.hangReleased.wait(guard, [&] { return !display.readHangs || !display.plugged; });
        return -1;
    }
    // Byte 0 must already hold report id 7 and the last vendor send must have been a version
    // request; the flag is not cleared here, so later reads keep answering.
    if (!display.plugged || display.readFails || length < 3 || data[0] != kReportId || !dev->vendorCollection ||
        !display.versionAsked) {
        return -1;  // the buffer is left as it was
    }
    // The whole buffer is zeroed and filled even when answerLength reports fewer bytes.
    std::memset(data, 0, length);
    data[0] = kReportId;
    if (display.staleAnswers > 0) {
        // A stale answer: its bytes 1 and 2 tell which read produced it.
        --display.staleAnswers;
        data[0] = display.staleByte0;
        data[1] = kStaleMarker;
        // Truncated to a byte: the 3rd read gives 3, the 257th gives 1.
        data[2] = static_cast<std::uint8_t>(display.featureReads);
    } else {
        data[1] = display.versionHigh;
        data[2] = display.versionLow;
    }
    return display.answerLength >= 0 ? display.answerLength : static_cast<int>(length);
}

}  // extern "C"
