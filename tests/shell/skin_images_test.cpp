// The skin as the build draws it, beside this program: each picture has the size of
// the area its control covers, each button strip four frames of the control's size
// with something drawn in every one, and the tray icon file every size the shell asks for.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/manager.h"
#include "gdiplus_session.h"
#include "shell/main_window_layout.h"

namespace {

// One expected picture: its file in the skin folder, the number of frames laid side by side, and
// the frame width and height. Both sizes are checked only when frameWidth is nonzero.
struct SkinImage {
    const wchar_t* file;
    int frames;
    int frameWidth;  // 0: any width
    int height;      // 0: any height
};

// constexpr, so kImages can take its sizes from the layout rectangles.
constexpr int Width(const Orvik::CRect& rect) { return rect.right - rect.left; }
constexpr int Height(const Orvik::CRect& rect) { return rect.bottom - rect.top; }

const SkinImage kImages[] = {
    {L"img_bkg.png", 1, 400, 250},
    {L"img_bkg_set.png", 1, 400, 250},
    {L"img_close.png", 4, Width(Thermolyx::kCloseRect), Height(Thermolyx::kCloseRect)},
    {L"img_set.png", 4, Width(Thermolyx::kSettingsRect), Height(Thermolyx::kSettingsRect)},
    {L"img_return.png", 4, Width(Thermolyx::kSettingsRect), Height(Thermolyx::kSettingsRect)},
    // The message box stretches its buttons' frames (nine-grid) to any size.
    {L"img_button.png", 4, 0, 0},
    {L"img_temp_type1.png", 1, Width(Thermolyx::kUnitArea), Height(Thermolyx::kUnitArea)},
    {L"img_temp_type2.png", 1, Width(Thermolyx::kUnitArea), Height(Thermolyx::kUnitArea)},
    {L"img_dev_cpu.png", 1, Width(Thermolyx::kModeArea), Height(Thermolyx::kModeArea)},
    {L"img_dev_gpu.png", 1, Width(Thermolyx::kModeArea), Height(Thermolyx::kModeArea)},
    {L"img_led_on.png", 1, Width(Thermolyx::kLightRect), Height(Thermolyx::kLightRect)},
    {L"img_led_off.png", 1, Width(Thermolyx::kLightRect), Height(Thermolyx::kLightRect)},
    {L"img_FAQ.png", 1, Width(Thermolyx::kHelpRect), Height(Thermolyx::kHelpRect)},
};

class SkinImages : public GdiplusSuite {
protected:
    // The module instance is set before the skin path is asked for, and the file name is appended
    // to that path as it is.
    static std::wstring SkinFile(const wchar_t* name) {
        Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
        return Orvik::Manager::GetSkinPath() + name;
    }
};

// Whether any pixel of columns [left, right) is not fully transparent.
bool DrawnIn(Gdiplus::Bitmap& image, int left, int right) {
    // Every row is scanned and the scan stops at the first pixel with nonzero alpha; a pixel that
    // GetPixel cannot read counts as undrawn.
    for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y) {
        for (int x = left; x < right; ++x) {
            Gdiplus::Color colour;
            if (image.GetPixel(x, y, &colour) == Gdiplus::Ok && colour.GetA() != 0) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(SkinImages, EachPictureHasItsControlsSizeAndEveryFrameIsDrawn) {
    for (const SkinImage& expected : kImages) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(expected.file)));
        Gdiplus::Bitmap image(SkinFile(expected.file).c_str());
        ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
        const int width = static_cast<int>(image.GetWidth());
        // For example, a four-frame strip 160 pixels wide gives frames 40 wide, while a strip 162
        // wide stops here.
        ASSERT_EQ(width % expected.frames, 0) << "frames side by side, equally wide";
        const int frameWidth = width / expected.frames;
        if (expected.frameWidth != 0) {
            EXPECT_EQ(frameWidth, expected.frameWidth);
            EXPECT_EQ(static_cast<int>(image.GetHeight()), expected.height);
        }
        EXPECT_TRUE(Gdiplus::IsAlphaPixelFormat(image.GetPixelFormat())) << "the window is layered";
        // Each frame spans the columns [frame * frameWidth, (frame + 1) * frameWidth).
        for (int frame = 0; frame < expected.frames; ++frame) {
            EXPECT_TRUE(DrawnIn(image, frame * frameWidth, (frame + 1) * frameWidth)) << "frame " << frame;
        }
    }
}

TEST_F(SkinImages, TheTrayIconFileHoldsEverySizeTheShellAsksFor) {
    // An ICO file starts with a reserved word 0, the type 1 and an entry count, followed by
    // 16-byte entries from offset 6. Each entry holds width and height bytes (0 means 256), the
    // bit count at +6, and the image's byte size at +8 and offset at +12. word and dword read
    // little-endian.
    std::ifstream file(std::filesystem::path(SkinFile(L"Thermolyx.ico")), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto word = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    const auto dword = [&](std::size_t at) { return static_cast<std::uint32_t>(word(at) | word(at + 2) << 16); };
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(word(0), 0);
    EXPECT_EQ(word(2), 1) << "an icon, not a cursor";
    const int count = word(4);
    // The whole directory must lie in the file before any entry is read: 8 entries need 6 + 128 =
    // 134 bytes.
    ASSERT_GE(bytes.size(), 6u + 16u * count);
    std::set<int> sizes;
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int size = bytes[entry] == 0 ? 256 : bytes[entry];
        EXPECT_EQ(bytes[entry + 1], bytes[entry]) << "square";
        EXPECT_EQ(word(entry + 6), 32) << size << ": with an alpha channel";
        // Adding in 64 bits keeps a huge offset plus size from wrapping past 32 bits and passing.
        EXPECT_LE(std::uint64_t{dword(entry + 12)} + dword(entry + 8), bytes.size()) << size << ": inside the file";
        sizes.insert(size);
    }
    // The set must equal this list exactly: a missing size or an extra one fails, while repeated
    // entries of one size collapse.
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

}  // namespace
