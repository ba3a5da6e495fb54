// The program's resources, read back from the shipped Thermolyx.exe (loaded as a data
// file, never run) and from a test program that carries the same ones: the icon group
// 107 with the skin's sizes, the manifest the loader reads, and the version resource
// of the project version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/product.h"
#include "resources/program_resources.h"
#include "test_files_win.h"

namespace {

// A module whose resources are read, and the file it comes from.
class ResourceModule {
public:
    // The one interface lets every test body below run unchanged against either source of
    // resources.
    virtual ~ResourceModule() = default;
    virtual HMODULE Module() const = 0;
    virtual std::wstring Path() const = 0;
};

class ThisProgram : public ResourceModule {
public:
    // The running test program is already loaded, so nothing has to be loaded or freed.
    HMODULE Module() const override { return ::GetModuleHandleW(nullptr); }
    std::wstring Path() const override {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        return path;
    }
};

class ShippedProgram : public ResourceModule {
public:
    // LOAD_LIBRARY_AS_DATAFILE maps the file only for reading its resources; none of its code
    // runs. A failed load leaves module_ null, which SetUp turns into a failed test.
    ShippedProgram() : module_(::LoadLibraryExW(Path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ShippedProgram() override {
        if (module_ != nullptr) {
            ::FreeLibrary(module_);
        }
    }
    // Copying is removed so two objects never free the same module handle.
    ShippedProgram(const ShippedProgram&) = delete;
    ShippedProgram& operator=(const ShippedProgram&) = delete;
    HMODULE Module() const override { return module_; }
    std::wstring Path() const override { return HostPathToWindows(THERMOLYX_EXE); }

private:
    HMODULE module_;
};

// Raw bytes of a resource, empty if there is none.
std::string ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
    // A missing resource gives an empty string, which the size checks in the tests then reject.
    const HRSRC found = ::FindResourceW(module, name, type);
    if (found == nullptr) {
        return {};
    }
    const HGLOBAL loaded = ::LoadResource(module, found);
    const auto* bytes = static_cast<const char*>(::LockResource(loaded));
    // The bytes belong to the loaded module; the string holds a copy of its length.
    return std::string(bytes, ::SizeofResource(module, found));
}

#pragma pack(push, 2)
// Packing to 2 keeps the layout of the icon group resource: a 6-byte header and 14-byte entries.
// With natural alignment the entry would grow to 16 bytes and the size check would fail.
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

enum class Source { ShippedProgram, ThisProgram };

class ProgramResources : public testing::TestWithParam<Source> {
protected:
    // The source is picked from the test parameter; the ASSERT stops the test before any resource
    // is read from a module that did not load.
    void SetUp() override {
        if (GetParam() == Source::ShippedProgram) {
            source_ = std::make_unique<ShippedProgram>();
        } else {
            source_ = std::make_unique<ThisProgram>();
        }
        ASSERT_NE(Module(), nullptr) << "cannot load " << testing::PrintToString(Path());
    }
    HMODULE Module() const { return source_->Module(); }
    std::wstring Path() const { return source_->Path(); }

private:
    std::unique_ptr<ResourceModule> source_;
};

TEST_P(ProgramResources, IconHoldsEverySizeTheShellAsksFor) {
    const std::string group = ResourceBytes(Module(), MAKEINTRESOURCEW(THERMOLYX_ICON_RESOURCE), RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    // The group must be exactly the header plus count entries: with 8 entries, 6 + 8 x 14 = 118
    // bytes.
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
    const auto* entries = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));
    std::set<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        EXPECT_EQ(entries[i].width, entries[i].height);
        EXPECT_EQ(entries[i].bitCount, 32) << "with an alpha channel";
        // A width byte cannot hold 256, so 0 stands for 256.
        sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
    }
    // Each missing size gets its own failure message.
    for (const int wanted : {16, 20, 24, 32, 40, 48, 64, 256}) {
        EXPECT_TRUE(sizes.count(wanted)) << wanted;
    }

    // The system picks the matching picture; it loads and has the size asked for.
    for (const int size : {16, 32}) {
        // LoadImageW picks the entry that best matches the size; the colour bitmap's width shows
        // which one came back.
        const HICON icon = static_cast<HICON>(
            ::LoadImageW(Module(), MAKEINTRESOURCEW(THERMOLYX_ICON_RESOURCE), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP colour = {};
        ::GetObjectW(info.hbmColor, sizeof(colour), &colour);
        EXPECT_EQ(colour.bmWidth, size);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
}

TEST_P(ProgramResources, ManifestAsksForAdministratorRightsAndLeavesDpiAwarenessAlone) {
    // Resource id 1 of type RT_MANIFEST is the manifest the loader reads for an executable.
    const std::string manifest = ResourceBytes(Module(), MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>)"),
              std::string::npos);
    // Neither the old nor the new way of declaring it.
    EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
    EXPECT_EQ(manifest.find("<dpiAwareness"), std::string::npos);
}

std::wstring FourPartVersion(DWORD high, DWORD low) {
    wchar_t text[48] = {};
    std::swprintf(text, 48, L"%u.%u.%u.%u", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
    return text;
}

TEST_P(ProgramResources, VersionResourceCarriesTheProjectVersion) {
    const std::wstring path = Path();
    DWORD ignored = 0;
    // The second argument is only an output that the call sets to zero.
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_NE(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" yields the fixed-size info with the numeric file and product versions.
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(FourPartVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS), Base::kProductVersion);
    EXPECT_EQ(FourPartVersion(fixed->dwProductVersionMS, fixed->dwProductVersionLS), Base::kProductVersion);

    wchar_t* text = nullptr;
    // The strings are read from the block named 040904B0; a resource with its strings under
    // another block fails here.
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                 reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, Base::kProductVersion);
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductName",
                                 reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, L"Caloryn");
}

// The suffixes give readable test names, Shipped and TestProgram, in place of the enum values.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, testing::Values(Source::ShippedProgram, Source::ThisProgram),
                         [](const testing::TestParamInfo<Source>& info) {
                             return info.param == Source::ShippedProgram ? "Shipped" : "TestProgram";
                         });

}  // namespace
