/*
 * Asks each hardware monitor in turn and turns what it publishes into processor readings. HWiNFO's
 * mapping is copied while its write mutex is held, then parsed, and dropped when its last poll is
 * stale. The two WMI monitors are queried for their Sensor table, and its rows are made UTF-8
 * before the shared label rules pick from them. Core Temp's mapping is handed straight to its
 * parser. Sample walks the monitors in trust order, stops once the samples gathered cover every
 * value, and keeps the retry state of the two WMI monitors between calls.
 */
#include "monitor_sources_win.h"

#include <windows.h>

#include <ctime>
#include <optional>

#include "base/utf8_text.h"
#include "base/win/handles.h"
#include "base/win/named_mapping_win.h"
#include "core_temp_block.h"
#include "hwinfo_block.h"
#include "processor_reading_rules.h"
#include "wmi_query_win.h"
#include "wmi_sensor_rows.h"

namespace Thermolyx {

namespace {

// HWiNFO holds this mutex while it writes a poll; held for the copy, the copy is of
// one poll. A HWiNFO too old to make it, or one that holds it too long, is copied
// without it: the parser takes any bytes.
constexpr char kHwinfoMutexName[] = "Global\\HWiNFO_SM2_MUTEX";
// Bounds how long one sample can stall on a busy HWiNFO; past this the copy goes ahead unlocked.
constexpr DWORD kHwinfoMutexWaitMs = 100;

class HwinfoMutexHold {
public:
    // A null handle, where the mutex does not exist, leaves held_ false and the copy runs without
    // a lock.
    HwinfoMutexHold() : mutex_(::OpenMutexA(SYNCHRONIZE, FALSE, kHwinfoMutexName)) {
        if (mutex_) {
            const DWORD waited = ::WaitForSingleObject(mutex_.Get(), kHwinfoMutexWaitMs);
            // WAIT_ABANDONED still hands over ownership, so the mutex must be released like a
            // normal hold. A timeout or failure leaves held_ false, so the destructor never
            // releases a mutex it does not own.
            held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }
    ~HwinfoMutexHold() {
        if (held_) {
            ::ReleaseMutex(mutex_.Get());
        }
    }
    // A copy would release the same mutex twice.
    HwinfoMutexHold(const HwinfoMutexHold&) = delete;
    HwinfoMutexHold& operator=(const HwinfoMutexHold&) = delete;

private:
    Base::UniqueHandle mutex_;
    bool held_ = false;
};

std::optional<ProcessorReadings> SampleHwinfo() {
    // The hold lives only inside this lambda, so the mutex is let go right after the copy and
    // before the slower parse.
    const auto bytes = [] {
        const HwinfoMutexHold hold;
        return Base::CopyNamedMapping(kHwinfoMappingName);
    }();
    if (!bytes) {
        return std::nullopt;
    }
    const auto block = ParseHwinfoBlock(bytes->data(), bytes->size());
    // std::time gives seconds since 1970, the same scale as the block's pollTime.
    if (!block || !HwinfoIsCurrent(*block, static_cast<std::int64_t>(std::time(nullptr)))) {
        return std::nullopt;
    }
    return PickProcessorReadings(block->readings);
}

std::optional<ProcessorReadings> SampleWmiMonitor(const wchar_t* nameSpace) {
    // The column order given here is the order of row[0] to row[3] below.
    const auto table = QueryWmi(nameSpace, L"SELECT SensorType, Name, Parent, Value FROM Sensor",
                                {L"SensorType", L"Name", L"Parent", L"Value"});
    if (!table) {
        return std::nullopt;
    }
    std::vector<WmiSensorRow> rows;
    rows.reserve(table->size());
    for (const auto& row : *table) {
        // Each row's SensorType, Name, Parent and Value are turned from wide text into UTF-8,
        // field for field.
        rows.push_back({Base::EncodeUtf8(row[0]), Base::EncodeUtf8(row[1]), Base::EncodeUtf8(row[2]),
                        Base::EncodeUtf8(row[3])});
    }
    return PickProcessorReadings(ReadingsFromWmiRows(rows));
}

std::optional<ProcessorReadings> SampleCoreTemp() {
    const auto bytes = Base::CopyNamedMapping(kCoreTempMappingName);
    if (!bytes) {
        return std::nullopt;
    }
    return ParseCoreTempBlock(bytes->data(), bytes->size());
}

// Values may come from different samples; an empty list gives false.
bool HasAllValues(const std::vector<SourceSample>& samples) {
    bool temperature = false;
    bool power = false;
    bool usage = false;
    for (const SourceSample& sample : samples) {
        temperature = temperature || sample.readings.temperature.has_value();
        power = power || sample.readings.power.has_value();
        usage = usage || sample.readings.usage.has_value();
    }
    return temperature && power && usage;
}

}  // namespace

std::vector<SourceSample> MonitorSampler::Sample(std::uint64_t nowMs) {
    using Sampler = std::optional<ProcessorReadings> (*)();
    struct Monitor {
        SensorSource source;
        Sampler sample;
        MissingSourceRetry* retry;  // null: asked every second, as a mapping costs nothing to look for
    };
    // This order is the order of trust that ChooseValues later relies on.
    const Monitor monitorsByTrust[] = {
        {SensorSource::Hwinfo, SampleHwinfo, nullptr},
        {SensorSource::LibreHardwareMonitor, [] { return SampleWmiMonitor(L"ROOT\\LibreHardwareMonitor"); },
         &libreHardwareMonitor_},
        {SensorSource::OpenHardwareMonitor, [] { return SampleWmiMonitor(L"ROOT\\OpenHardwareMonitor"); },
         &openHardwareMonitor_},
        {SensorSource::CoreTemp, SampleCoreTemp, nullptr},
    };
    std::vector<SourceSample> samples;
    for (const Monitor& monitor : monitorsByTrust) {
        // Checked before each monitor: when HWiNFO alone gives all three values, the WMI monitors
        // are not asked and their retry state is left alone.
        if (HasAllValues(samples)) {
            break;
        }
        // A monitor that is skipped here is not recorded, so its pause keeps running from the last
        // miss.
        if (monitor.retry != nullptr && !monitor.retry->IsDue(nowMs)) {
            continue;
        }
        auto readings = monitor.sample();
        // Only a failed query counts as a miss. A query that finds no matching label still gives
        // readings, empty ones, and counts as answered.
        if (monitor.retry != nullptr) {
            monitor.retry->Record(readings.has_value(), nowMs);
        }
        if (readings) {
            // A sample is kept even when all three of its values are empty; it adds nothing to
            // HasAllValues or ChooseValues.
            samples.push_back({monitor.source, std::move(*readings)});
        }
    }
    return samples;
}

}  // namespace Thermolyx
