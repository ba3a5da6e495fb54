// Stands in for the display maker's firmware tool in a published firmware package:
// touches no device, and records that it ran by appending its own path as a line to
// "FirmwareUpdateTool.log" in the product's folder of the user's local application
// data, so that a publisher can see the whole firmware update path work.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/product.h"
#include "base/utf8_text.h"
#include "base/win/handles.h"

namespace {

std::wstring RecordPath() {
    wchar_t localData[MAX_PATH + 1] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localData))) {
        return {};
    }
    const std::wstring folder = std::wstring(localData) + L"\\" + Base::kProductName + L" Files";
    ::CreateDirectoryW(folder.c_str(), nullptr);  // usually there already
    return folder + L"\\FirmwareUpdateTool.log";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t self[MAX_PATH + 1] = {};
    const std::wstring record = RecordPath();
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0 || record.empty()) {
        return 1;
    }
    Base::UniqueFileHandle file(::CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return 1;
    }
    const std::string line = Base::EncodeUtf8(self) + "\r\n";
    DWORD written = 0;
    const bool whole = ::WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                       written == line.size();
    return whole ? 0 : 1;
}
