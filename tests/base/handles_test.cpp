// The shared Windows handle owners: each closes exactly what it holds, once, and
// leaves the caller's last error alone.
#include "base/win/handles.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The moved-from owner must be empty, or the same handle would be closed twice, and the last error
// set inside the scope must survive both destructors.
TEST(Handles, HandleIsClosedWithItsOwnerAndTheLastErrorStays) {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    {
        Base::UniqueHandle owner(event);
        Base::UniqueHandle moved(std::move(owner));
        EXPECT_FALSE(owner.IsValid());
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    DWORD flags = 0;
    // GetHandleInformation fails on a closed handle, which shows the moved-to owner closed it.
    EXPECT_FALSE(::GetHandleInformation(event, &flags));
}

TEST(Handles, FileHandleTakesInvalidHandleValueAsEmpty) {
    // A failed CreateFileW returns INVALID_HANDLE_VALUE, not null; this owner type counts that as
    // empty, so it never tries to close it.
    const Base::UniqueFileHandle failed(
        ::CreateFileW(L"C:\\no such folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(failed.IsValid());
    EXPECT_EQ(failed.Get(), INVALID_HANDLE_VALUE);

    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    // The process id in the name keeps two test processes running at once from sharing one file.
    const std::wstring path = std::wstring(folder) + L"win_handles_test_" + std::to_wstring(::GetCurrentProcessId());
    {
        // Share mode 0 and delete-on-close tie the file's existence to this one handle.
        const Base::UniqueFileHandle exclusive(
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        ASSERT_TRUE(exclusive.IsValid());
        EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // Closing deleted it: the owner really closed the handle.
    EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Handles, MappedViewIsUnmappedWithItsOwner) {
    const Base::UniqueHandle mapping(
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
    ASSERT_TRUE(mapping);
    const void* address = nullptr;
    {
        // Mapped read-only though created read-write; the view only has to exist and be committed.
        const Base::UniqueMappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 4096));
        ASSERT_TRUE(view);
        address = view.Get();
        MEMORY_BASIC_INFORMATION info = {};
        ASSERT_NE(::VirtualQuery(address, &info, sizeof(info)), 0u);
        EXPECT_EQ(info.State, static_cast<DWORD>(MEM_COMMIT));
    }
    // MEM_FREE at the old address after the scope shows UnmapViewOfFile ran.
    MEMORY_BASIC_INFORMATION info = {};
    ASSERT_NE(::VirtualQuery(address, &info, sizeof(info)), 0u);
    EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
}

TEST(Handles, FindHandleTakesInvalidHandleValueAsEmptyAndKeepsTheLastError) {
    WIN32_FIND_DATAW found = {};
    // FindFirstFileW on a missing folder returns INVALID_HANDLE_VALUE, which this owner must read
    // as empty.
    const Base::UniqueFindHandle missing(::FindFirstFileW(L"C:\\no such folder\\*", &found));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.Get(), INVALID_HANDLE_VALUE);

    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    {
        Base::UniqueFindHandle search(::FindFirstFileW((std::wstring(folder) + L"*").c_str(), &found));
        ASSERT_TRUE(search.IsValid());
        EXPECT_TRUE(::FindNextFileW(search.Get(), &found));  // "." then "..": two entries at least
        // Moving leaves the source empty, so only the moved-to owner calls FindClose.
        const Base::UniqueFindHandle moved(std::move(search));
        EXPECT_FALSE(search.IsValid());
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Handles, LocalMemoryOwnerHandsOverWithTakeAndKeepsTheLastError) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The system allocates the converted descriptor and leaves it for the caller to LocalFree,
    // which makes it an object for this owner.
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;FA;;;WD)", SDDL_REVISION_1, &descriptor,
                                                                       nullptr));
    Base::UniqueLocalMemory owner(descriptor);
    EXPECT_TRUE(::IsValidSecurityDescriptor(owner.Get()));
    // Take hands the pointer back and empties the owner, so nothing is freed here; the second
    // owner below frees it.
    void* taken = owner.Take();
    EXPECT_EQ(taken, descriptor);
    EXPECT_FALSE(owner.IsValid());
    {
        const Base::UniqueLocalMemory again(taken);
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(Handles, RegistryKeyIsClosedWithItsOwner) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    {
        Base::UniqueRegistryKey owner(key);
        DWORD subKeys = 0;
        EXPECT_EQ(::RegQueryInfoKeyW(owner.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    // ERROR_INVALID_HANDLE on the old key value shows RegCloseKey ran when the owner went.
    EXPECT_EQ(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

// A stack object that only counts references, so the test sees how often Release ran; it never
// deletes itself.
class Counted : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

TEST(Handles, ComPointerReleasesOnceAndKeepsTheLastError) {
    Counted object;
    {
        Base::UniqueComPtr<Counted> owner(&object);
        Base::UniqueComPtr<Counted> moved(std::move(owner));
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // From 1 to 0: exactly one Release across the two owners, the moved-from one adding none.
    EXPECT_EQ(object.references, 0u);
}

TEST(Handles, IconIsDestroyedWithItsOwnerAndTheLastErrorStays) {
    // CopyIcon makes an icon of this process's own; the shared system icon from LoadIconW is not
    // one to destroy.
    HICON icon = ::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    {
        Base::UniqueIcon owner(icon);
        const Base::UniqueIcon moved(std::move(owner));
        EXPECT_FALSE(owner.IsValid());
        // GetIconInfo hands over two bitmaps that the caller must delete, done right below.
        ASSERT_TRUE(::GetIconInfo(moved.Get(), &info));
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::SetLastError(ERROR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // GetIconInfo failing on the old handle shows DestroyIcon ran.
    EXPECT_FALSE(::GetIconInfo(icon, &info));
}

TEST(Handles, MenuIsDestroyedWithItsOwnerUnlessTaken) {
    HMENU menu = ::CreatePopupMenu();
    ASSERT_NE(menu, nullptr);
    {
        const Base::UniqueMenu owner(menu);
        EXPECT_TRUE(::IsMenu(menu));
    }
    EXPECT_FALSE(::IsMenu(menu));

    Base::UniqueMenu kept(::CreatePopupMenu());
    // After Take the owner destroys nothing, so the test destroys the menu itself.
    const HMENU taken = kept.Take();
    EXPECT_TRUE(::IsMenu(taken));
    EXPECT_TRUE(::DestroyMenu(taken));
}

TEST(Handles, ModuleIsUnloadedWithItsOwner) {
    // The probe module must not be loaded beforehand, or FreeLibrary would only drop a count and
    // the module would stay.
    ASSERT_EQ(::GetModuleHandleW(L"base_probe_module.dll"), nullptr);
    {
        Base::UniqueModule module(::LoadLibraryW(L"base_probe_module.dll"));
        ASSERT_TRUE(module);
        EXPECT_EQ(::GetModuleHandleW(L"base_probe_module.dll"), module.Get());
    }
    // Gone after the scope: the owner's FreeLibrary removed the only load.
    EXPECT_EQ(::GetModuleHandleW(L"base_probe_module.dll"), nullptr);
}

}  // namespace
