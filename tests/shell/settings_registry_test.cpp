/*
 * Tests the registry-backed settings: reading a named value under a key of HKEY_CURRENT_USER as
 * the leading integer of its text, writing text values, the start-up load that turns the light on,
 * and the toggles that flip each choice and store the new text. Each fixture test deletes the test
 * key before and after it runs. The helpers open that key directly through the Win32 registry
 * calls, so they can plant values of any type and inspect what the code under test stored without
 * going through the functions being tested.
 */
#include "shell/settings_registry_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/win/handles.h"
#include "log/program_log_win.h"
#include "log_file.h"
#include "temp_folder.h"

using Thermolyx::LoadSettings;
using Thermolyx::ReadSettingIn;
using Thermolyx::RegistrySettings;
using Thermolyx::SettingsKeyPath;
using Thermolyx::SettingsStore;
using Thermolyx::SettingValues;
using Thermolyx::ToggleDeviceType;
using Thermolyx::ToggleLedSwitch;
using Thermolyx::ToggleTempeType;
using Thermolyx::WriteSettingIn;

namespace {

// A key of the tests' own: the suite never reads or changes the settings of whoever
// runs it, on Wine or on a real machine.
constexpr wchar_t kKey[] = L"SOFTWARE\\Thermolyx settings test";

// What a raw query of one value found: its registry type, its text, and the byte count the query
// reported, which includes the terminating NUL when the writer stored one.
struct StoredValue {
    DWORD type = REG_NONE;
    std::wstring text;  // the bytes up to the first NUL
    DWORD bytes = 0;
};

// Each test starts from a clean profile and leaves one behind.
class SettingsRegistry : public testing::Test {
protected:
    // RegDeleteTreeW removes the key with all its values; its result is ignored because on a clean
    // profile the key is absent and there is nothing to delete.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }

    // Opening for reading only tells whether the key is there; the handle is handed straight to
    // UniqueRegistryKey so it is closed on return, and it stays null when the open fails.
    static bool KeyExists() {
        HKEY key = nullptr;
        const bool exists = ::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        Base::UniqueRegistryKey owner(key);
        return exists;
    }

    static void Store(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        HKEY key = nullptr;
        // RegCreateKeyExW makes the key when it is missing, so values can be planted before the
        // code under test has touched it; an ASSERT in this void helper leaves the helper, not the
        // test.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        Base::UniqueRegistryKey owner(key);
        ASSERT_EQ(::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    }

    static void StoreText(const wchar_t* name, const std::wstring& text) {
        // The size counts the terminating NUL: "12345" is 6 wchar_t, 12 bytes, the same layout the
        // program's own writes are expected to have.
        Store(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    static std::optional<StoredValue> Stored(const wchar_t* name) {
        wchar_t data[512] = {};
        StoredValue value;
        // 512 wchar_t are 1024 bytes; allowing only 1022 keeps the last wchar_t zero, so the text
        // stays terminated even when the stored bytes lack a NUL. A value that is absent or larger
        // than that gives nullopt.
        value.bytes = sizeof(data) - sizeof(wchar_t);
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, data, &value.bytes) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        value.text = data;
        return value;
    }
};

// Only the returned string is checked; the program's real key is never opened.
TEST(SettingsRegistryKey, TheProgramKeepsItsKey) {
    EXPECT_EQ(SettingsKeyPath(), L"SOFTWARE\\Caloryn");
}

// The first read makes the key but writes no value, and the read itself returns 0.
TEST_F(SettingsRegistry, FirstReadOnACleanProfileCreatesTheEmptyKey) {
    EXPECT_EQ(ReadSettingIn(kKey, L"led_switch"), 0);
    EXPECT_TRUE(KeyExists());
    EXPECT_FALSE(Stored(L"led_switch"));
    // A missing value in an existing key reads 0 as well.
    EXPECT_EQ(ReadSettingIn(kKey, L"tempe_type"), 0);
}

// Each case overwrites the same value, so the cases run in order on one name. Leading blanks are
// skipped (" 1" is 1), while a leading non-digit gives 0 ("x1"). 127 characters plus the NUL need
// 256 bytes, one more than the query allows, so the read fails and returns 0.
TEST_F(SettingsRegistry, ReadsTheLeadingIntegerOfTheStoredText) {
    const struct {
        std::wstring text;
        std::int32_t value;
    } cases[] = {
        {L"1", 1},
        {L" 1", 1},
        {L"x1", 0},
        {L"7", 7},
        {L"-3", -3},
        {L"", 0},
        // 126 characters and the NUL fill 254 bytes, within the 255-byte query.
        {L"7" + std::wstring(125, L'x'), 7},
        // From 127 characters on the value no longer fits and reads as 0.
        {L"7" + std::wstring(126, L'x'), 0},
        {std::wstring(200, L'1'), 0},
    };
    for (const auto& c : cases) {
        StoreText(L"tempe_type", c.text);
        EXPECT_EQ(ReadSettingIn(kKey, L"tempe_type"), c.value) << "text of " << c.text.size() << " characters";
    }
}

// Another type is read as its raw bytes taken as text.
TEST_F(SettingsRegistry, ReadsOtherTypesAsRawText) {
    const DWORD one = 1;
    Store(L"device_type", REG_DWORD, &one, sizeof(one));
    // The bytes 01 00 00 00 read as text hold no digit, so the result is 0.
    EXPECT_EQ(ReadSettingIn(kKey, L"device_type"), 0);
    const DWORD seven = L'7';  // the bytes 37 00 00 00 are the text "7"
    Store(L"device_type", REG_DWORD, &seven, sizeof(seven));
    EXPECT_EQ(ReadSettingIn(kKey, L"device_type"), 7);
}

TEST_F(SettingsRegistry, WritesTextWithItsTerminatorCounted) {
    // This read makes the key; the write test below shows that writes alone never create it.
    ReadSettingIn(kKey, L"led_switch");
    WriteSettingIn(kKey, L"device_type", L"1");
    WriteSettingIn(kKey, L"tempe_type", L"12345");
    const auto deviceType = Stored(L"device_type");
    ASSERT_TRUE(deviceType);
    EXPECT_EQ(deviceType->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(deviceType->text, L"1");
    // "1" and its NUL are two wchar_t, 4 bytes; "12345" gives 12.
    EXPECT_EQ(deviceType->bytes, 4u);
    EXPECT_EQ(Stored(L"tempe_type")->bytes, 12u);
    EXPECT_EQ(ReadSettingIn(kKey, L"tempe_type"), 12345);
}

TEST_F(SettingsRegistry, WriteWithoutTheKeyDoesNothing) {
    // SetUp removed the key, so this write has nowhere to go and must not create the key.
    WriteSettingIn(kKey, L"led_switch", L"1");
    EXPECT_FALSE(KeyExists());
}

// The user sees nothing of a failed write; a bug report's log shows which and why.
TEST_F(SettingsRegistry, AFailedWriteLeavesItsErrorInTheLog) {
    const TempFolder logFolder;
    Thermolyx::StartProgramLog(logFolder.Wide());
    // The key is absent here, so the write fails and its error code lands in the log started just
    // above.
    WriteSettingIn(kKey, L"led_switch", L"1");
    EXPECT_THAT(LogTexts(logFolder.Path() / "Thermolyx.log"),
                testing::Contains(testing::StartsWith("writing setting \"led_switch\" failed: error 2: ")));
}

TEST_F(SettingsRegistry, StartUpOnACleanProfileTurnsTheLightOn) {
    RegistrySettings store{kKey};
    // On an empty profile the light reads 0 and is set to 1 and written as "1"; the other two read
    // 0 and are not written.
    const SettingValues values = LoadSettings(store);
    EXPECT_EQ(values.led_switch, 1);
    EXPECT_EQ(values.device_type, 0);
    EXPECT_EQ(values.tempe_type, 0);
    const auto light = Stored(L"led_switch");
    ASSERT_TRUE(light);
    EXPECT_EQ(light->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(light->text, L"1");
    EXPECT_FALSE(Stored(L"device_type"));
    EXPECT_FALSE(Stored(L"tempe_type"));
}

TEST_F(SettingsRegistry, StartUpKeepsStoredChoicesAndRepairsALightOfZero) {
    StoreText(L"led_switch", L"0");
    StoreText(L"device_type", L"7");
    StoreText(L"tempe_type", L" 1");
    RegistrySettings store{kKey};
    const SettingValues values = LoadSettings(store);
    EXPECT_EQ(values.led_switch, 1);
    EXPECT_EQ(values.device_type, 7);
    EXPECT_EQ(values.tempe_type, 1);
    EXPECT_EQ(Stored(L"led_switch")->text, L"1");
    // The stored "0" light is repaired and rewritten, the 7 is kept, and " 1" reads as 1.
    EXPECT_EQ(Stored(L"tempe_type")->text, L" 1");  // read, never rewritten
}

TEST_F(SettingsRegistry, EachToggleWritesItsText) {
    const struct {
        std::int32_t (*toggle)(SettingsStore&, std::int32_t);
        const wchar_t* name;
        std::int32_t before;
        std::int32_t after;
        const wchar_t* text;
    } cases[] = {
        {ToggleDeviceType, L"device_type", 0, 1, L"1"}, {ToggleDeviceType, L"device_type", 1, 0, L"0"},
        {ToggleDeviceType, L"device_type", 7, 0, L"0"}, {ToggleTempeType, L"tempe_type", 0, 1, L"1"},
        {ToggleTempeType, L"tempe_type", 1, 0, L"0"},   {ToggleLedSwitch, L"led_switch", 1, 2, L"2"},
        {ToggleLedSwitch, L"led_switch", 2, 1, L"1"},   {ToggleLedSwitch, L"led_switch", 0, 1, L"1"},
    };
    RegistrySettings store{kKey};
    // Loading first makes the key, so the toggles' writes land. Each toggle maps any nonzero
    // device_type to 0, 0 to 1, and the light 1 to 2, 2 to 1 and 0 to 1.
    LoadSettings(store);
    for (const auto& c : cases) {
        EXPECT_EQ(c.toggle(store, c.before), c.after) << c.name << " from " << c.before;
        const auto stored = Stored(c.name);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(stored->text, c.text) << c.name << " from " << c.before;
    }
}

}  // namespace
