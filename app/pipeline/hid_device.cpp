#include "pipeline/hid_device.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/utf8_text.h"
#include "pipeline/version_exchange.h"

using Thermolyx::BoundedVersionAnswer;
using Thermolyx::ExchangeFirmwareVersionWithin;
using Thermolyx::HidDeviceCloser;
using Thermolyx::HidDeviceHandle;
using Thermolyx::kDisplayProductId;
using Thermolyx::kDisplayReportId;
using Thermolyx::kDisplayReportSize;
using Thermolyx::kDisplayUsage;
using Thermolyx::kDisplayUsagePage;
using Thermolyx::kDisplayVendorId;
using Thermolyx::kHidPathSize;
using Thermolyx::kVersionExchangeDeadline;

namespace {

constexpr std::size_t kWriteLength = kDisplayReportSize + 1;  // the display expects a trailing zero byte
constexpr std::size_t kProductBufferLength = 512;

// The HID library's words for its last failure outside a device.
std::string LibraryError() {
    const wchar_t* text = hid_error(nullptr);
    return text != nullptr ? Base::EncodeUtf8(text) : "no reason given";
}

}  // namespace

HidDevice& HidDevice::Instance() {
    static HidDevice instance;
    return instance;
}

HidDevice::HidDevice() {
    // A failed initialisation is retried by hidapi at each enumeration.
    hid_init();
}

HidDevice::~HidDevice() {
    CloseAll();
    hid_exit();
}

void HidDevice::ClearFilters() { filters_.clear(); }

void HidDevice::ScanForDisplays() {
    // The library retries a failed start at each enumeration; asking here first is
    // what tells an unusable library from a machine without displays.
    if (hid_init() != 0) {
        failures_.push_back("HID library not started: " + LibraryError());
    }
    ClearFilters();
    AddFilter(kDisplayVendorId, kDisplayProductId, L"", 1);
    CloseAll();
    OpenAll();  // appends, so CloseAll comes first
    enabled = 1;
}

void HidDevice::AddFilter(std::int32_t vendorId, std::int32_t productId, const std::wstring&, std::int32_t) {
    filters_.push_back(HidFilter{vendorId, productId});
}

void HidDevice::CloseAll() {
    if (enabled == 0) {
        return;
    }
    enabled = 0;
    devices_.clear();
    deviceCount_ = 0;
}

void HidDevice::OpenAll() {
    hid_device_info* all = hid_enumerate(0, 0);
    for (const hid_device_info* info = all; info != nullptr; info = info->next) {
        TryOpen(*info);
    }
    hid_free_enumeration(all);
}

void HidDevice::TryOpen(const hid_device_info& info) {
    const bool wanted = std::any_of(filters_.begin(), filters_.end(), [&](const HidFilter& filter) {
        return filter.vendorId == info.vendor_id && filter.productId == info.product_id;
    });
    if (!wanted || info.path == nullptr) {
        return;
    }
    // A path too long for the device list would be cut, and a cut path names another
    // interface.
    if (std::strlen(info.path) >= kHidPathSize) {
        return;
    }
    std::unique_ptr<hid_device, HidDeviceCloser> device(hid_open_path(info.path));
    const bool display = info.usage_page == kDisplayUsagePage && info.usage == kDisplayUsage;
    if (!device && display) {
        failures_.push_back("display not opened: " + std::string(info.path) + ": " + LibraryError());
    }
    if (!device || !display) {
        return;  // another collection of the same device is closed again
    }

    auto entry = std::make_unique<HidDeviceEntry>();
    entry->device = std::move(device);
    entry->path = info.path;
    devices_.push_back(std::move(entry));
    deviceCount_ = static_cast<int>(devices_.size());
}

bool HidDevice::WriteAll(const std::uint8_t* report, Thermolyx::WriteOutcome* outcome) {
    if (enabled == 0) {
        return false;
    }
    std::uint8_t buffer[kWriteLength] = {};
    std::memcpy(buffer, report, kDisplayReportSize);
    int delivered = 0;
    for (const auto& entry : devices_) {
        // A display that is gone fails here until the next scan drops it.
        if (hid_send_feature_report(entry->device.get(), buffer, kWriteLength) > 0) {
            ++delivered;
        }
    }
    if (outcome != nullptr) {
        *outcome = Thermolyx::WriteOutcome{static_cast<int>(devices_.size()), delivered};
    }
    return true;
}

bool HidDevice::ReadFirmwareVersion(std::int32_t& version) {
    if (enabled == 0 || devices_.empty()) {
        return false;
    }
    const BoundedVersionAnswer answer =
        ExchangeFirmwareVersionWithin(devices_.front()->device, kVersionExchangeDeadline);
    if (answer.timedOut) {
        LeaveOutFirst();
        return false;
    }
    if (!answer.version) {
        return false;
    }
    version = *answer.version;
    return true;
}

// The helper thread may sit in hidapi with this display's handle for good; nothing
// else may use the handle meanwhile, so the display waits for the next scan.
void HidDevice::LeaveOutFirst() {
    devices_.erase(devices_.begin());
    deviceCount_ = static_cast<int>(devices_.size());
}

int HidDevice::DeviceCount() const { return deviceCount_; }

std::vector<std::string> HidDevice::TakeFailures() { return std::exchange(failures_, {}); }

std::vector<std::string> HidDevice::DevicePaths() const {
    std::vector<std::string> paths;
    for (const auto& entry : devices_) {
        paths.push_back(entry->path);
    }
    return paths;
}
