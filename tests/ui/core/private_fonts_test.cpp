/*
 * Checks how a paint manager turns a face name into a GDI+ font family, in memory and on screen.
 * FindTempFont ignores its argument and resolves the library-wide face set through
 * Manager::SetFontName, keeping one family per face in each manager's own store. When that face is
 * not installed, the face read from the library's resource stands in. AddTempFont loads a family
 * from a resource id or a file and stores it under the given name. The library-wide name is static
 * state, so every fixture sets it back to Arial in TearDown.
 */
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "canvas_win.h"
#include "controls/mtext.h"
#include "core/manager.h"
#include "core/paint_manager.h"
#include "gdiplus_session.h"
#include "painted_window_win.h"
#include "temp_folder.h"
#include "test_files_win.h"

namespace {

using Orvik::CRect;
using Orvik::Manager;
using Orvik::PaintManager;

// Resource id of the library's own face; only its low 16 bits count, so kLibraryFace + 0x10000
// loads the same resource.
constexpr unsigned kLibraryFace = 106;
constexpr wchar_t kMissingFace[] = L"Orvik No Such Face";

std::wstring FamilyName(const Gdiplus::FontFamily* family) {
    // Zero-filled so the buffer still holds a terminated, empty name if GetFamilyName writes
    // nothing.
    WCHAR name[LF_FACESIZE] = {};
    family->GetFamilyName(name);
    return name;
}

// Pixels that a 40-pixel "H" in `family` inks on a white square.
int InkedPixels(const Gdiplus::FontFamily* family) {
    // The "H" is drawn at (8, 4) in black on a 64 x 64 white bitmap, and pixels with red below 128
    // count as ink; a family that draws nothing gives 0, and the tests ask for more than 50.
    Gdiplus::Bitmap canvas(64, 64, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&canvas);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    const Gdiplus::Font font(family, 40, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    graphics.DrawString(L"H", 1, &font, Gdiplus::PointF(8, 4), &black);
    // A synchronous flush makes the drawing finish before GetPixel reads the bitmap.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    int inked = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Gdiplus::Color pixel;
            canvas.GetPixel(x, y, &pixel);
            inked += pixel.GetR() < 128 ? 1 : 0;
        }
    }
    return inked;
}

class PrivateFonts : public GdiplusSuite {
protected:
    void TearDown() override { Manager::SetFontName(L"Arial"); }
    // A paint manager with no window, used here only as a font store.
    PaintManager fonts;
};

TEST_F(PrivateFonts, FindTempFontResolvesTheLibraryWideFaceWhateverIsAsked) {
    Gdiplus::FontFamily* arial = fonts.FindTempFont(L"Arial");
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(fonts.FindTempFont(L"Liberation Serif"), arial);
    EXPECT_EQ(fonts.FindTempFont(L""), arial);
    EXPECT_GT(InkedPixels(arial), 50);

    // Each paint manager keeps its own store.
    PaintManager other;
    Gdiplus::FontFamily* othersArial = other.FindTempFont(L"Arial");
    ASSERT_NE(othersArial, nullptr);
    // Same face, different manager, different pointer: the stores are not shared.
    EXPECT_NE(othersArial, arial);
}

TEST_F(PrivateFonts, FindTempFontFollowsSetFontNameAndCachesEachFace) {
    Gdiplus::FontFamily* arial = fonts.FindTempFont(L"Arial");
    ASSERT_NE(arial, nullptr);

    Manager::SetFontName(L"Liberation Serif");
    // The argument is unchanged, yet the result follows the new library-wide name.
    Gdiplus::FontFamily* serif = fonts.FindTempFont(L"Arial");
    ASSERT_NE(serif, nullptr);
    EXPECT_NE(serif, arial);
    EXPECT_EQ(FamilyName(serif), L"Liberation Serif");
    EXPECT_EQ(fonts.FindTempFont(L"anything"), serif);

    Manager::SetFontName(L"Arial");
    // Getting the first pointer back shows the Arial family was cached, not made again.
    EXPECT_EQ(fonts.FindTempFont(L"Liberation Serif"), arial);
}

TEST_F(PrivateFonts, TheLibrarysOwnFaceStandsInForAFaceThatIsNotInstalled) {
    Manager::SetFontName(kMissingFace);
    Gdiplus::FontFamily* standIn = fonts.FindTempFont(L"Arial");
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(FamilyName(standIn), L"Open Sans Semibold");
    EXPECT_GT(InkedPixels(standIn), 50);
    EXPECT_EQ(fonts.FindTempFont(L"anything"), standIn);  // made once

    // Installed faces are used as they are.
    Manager::SetFontName(L"Liberation Serif");
    EXPECT_EQ(FamilyName(fonts.FindTempFont(L"")), L"Liberation Serif");
    Manager::SetFontName(L"Arial");
    Gdiplus::FontFamily* arial = fonts.FindTempFont(L"");
    ASSERT_NE(arial, nullptr);
    EXPECT_NE(FamilyName(arial), L"Open Sans Semibold");
}

TEST_F(PrivateFonts, TheLibrarysFaceLoadsFromItsResource) {
    Gdiplus::FontFamily* face = fonts.AddTempFont(L"Orvik Face", kLibraryFace);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FamilyName(face), L"Open Sans Semibold");
    // The family outlives the collection it was read from and still draws.
    EXPECT_GT(InkedPixels(face), 50);

    // Only the low 16 bits name the resource.
    Gdiplus::FontFamily* again = fonts.AddTempFont(L"Orvik Face", kLibraryFace + 0x10000);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FamilyName(again), L"Open Sans Semibold");

    // An id with no font resource behind it gives null.
    EXPECT_EQ(fonts.AddTempFont(L"Orvik Missing", 999u), nullptr);
}

TEST_F(PrivateFonts, AddTempFontStoresUnderTheGivenNameWhichFindTempFontThenResolves) {
    TempFolder folder;
    const std::wstring notAFont = folder.Wide() + L"notes.ttf";
    ASSERT_TRUE(WriteTextFile(notAFont, "this is not a font"));
    // The font file's host path, turned into a Windows path for AddTempFont.
    const std::wstring openSans = HostPathToWindows(OPEN_SANS_SEMIBOLD_FILE);

    // No face of that name is installed: the library's own stands in.
    Manager::SetFontName(L"Orvik Alias");
    Gdiplus::FontFamily* standIn = fonts.FindTempFont(L"");
    ASSERT_NE(standIn, nullptr);

    // A file without a font gives null and leaves the stored family in place.
    EXPECT_EQ(fonts.AddTempFont(L"Orvik Alias", notAFont), nullptr);
    EXPECT_EQ(fonts.FindTempFont(L""), standIn);
    EXPECT_EQ(fonts.AddTempFont(L"Orvik Alias", folder.Wide() + L"missing.ttf"), nullptr);
    EXPECT_EQ(fonts.FindTempFont(L""), standIn);

    // A good one replaces it.
    Gdiplus::FontFamily* fromFile = fonts.AddTempFont(L"Orvik Alias", openSans);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(FamilyName(fromFile), L"Open Sans Semibold");
    EXPECT_EQ(fonts.FindTempFont(L"Arial"), fromFile);
    Gdiplus::FontFamily* fromResource = fonts.AddTempFont(L"Orvik Alias", kLibraryFace);
    ASSERT_NE(fromResource, nullptr);
    EXPECT_EQ(fonts.FindTempFont(L""), fromResource);

    fonts.ClearTempFont();
    Gdiplus::FontFamily* again = fonts.FindTempFont(L"");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FamilyName(again), L"Open Sans Semibold");
}

// A window painting the readings overlay (45 and 65) and a label "88" in whatever
// face is the library-wide one when it is opened, read back from the screen.
class FaceOnScreen : public GdiplusSuite {
protected:
    // 400 x 250 pixels on screen, the window size the readings boxes below assume.
    static constexpr CRect kWindow{100, 100, 500, 350};
    // Where a 400-pixel wide window puts the two readings.
    static constexpr CRect kTemperature{45, 85, 165, 145};
    static constexpr CRect kPower{235, 85, 385, 145};
    static constexpr CRect kLabel{20, 170, 380, 230};

    void TearDown() override { Manager::SetFontName(L"Arial"); }

    // The face and readings are set before the window opens, so the overlay and label use them;
    // the readings go back to 0 for later tests, and the screen is read in the return expression,
    // while the window still exists.
    std::unique_ptr<Canvas> Paint(const wchar_t* face) {
        Manager::SetFontName(face);
        Manager::SetCPUTemp(45.0f);
        Manager::SetCPUPower(65.0f);
        PaintedWindow window;
        EXPECT_TRUE(window.Open(kWindow, false));
        window.Manager().SetBackColor(RGB(0x20, 0x20, 0x20), RGB(0x20, 0x20, 0x20));
        window.Manager().EnableDrawInfo(1);
        auto* label = window.Add<Orvik::MText>(7u, kLabel, L"88", 1);
        label->SetFont(face, 40, Gdiplus::FontStyleBold);
        window.PaintNow();
        window.Pump(30);
        Manager::SetCPUTemp(0.0f);
        Manager::SetCPUPower(0.0f);
        return ReadScreen(kWindow.left, kWindow.top, kWindow.Width(), kWindow.Height());
    }

    // The colours of `box`, row by row, without alpha.
    static std::vector<DWORD> Colours(const Canvas& canvas, CRect box) {
        std::vector<DWORD> colours;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                // Alpha is masked off so that only the colours on screen are compared.
                colours.push_back(canvas.Pixel(x, y) & 0xFFFFFF);
            }
        }
        return colours;
    }

    // Pixels of `box` that the white text covers.
    static std::ptrdiff_t Bright(const Canvas& canvas, CRect box) {
        const std::vector<DWORD> colours = Colours(canvas, box);
        // The text is white on a 0x20 grey background, so a blue channel above 0xC0 marks a pixel
        // the text covers.
        return std::count_if(colours.begin(), colours.end(), [](DWORD colour) { return (colour & 0xFF) > 0xC0; });
    }
};

TEST_F(FaceOnScreen, ReadingsAndTitlesShowWhenTheLibraryWideFaceIsMissing) {
    const auto missing = Paint(kMissingFace);
    EXPECT_GT(Bright(*missing, kTemperature), 200);
    EXPECT_GT(Bright(*missing, kPower), 200);
    EXPECT_GT(Bright(*missing, kLabel), 100);

    // An installed face is still the one that draws: its digits differ.
    const auto arial = Paint(L"Arial");
    EXPECT_GT(Bright(*arial, kTemperature), 200);
    EXPECT_GT(Bright(*arial, kLabel), 100);
    // Different pixels in the same boxes show that a different face drew the digits.
    EXPECT_NE(Colours(*missing, kTemperature), Colours(*arial, kTemperature));
    EXPECT_NE(Colours(*missing, kLabel), Colours(*arial, kLabel));
}

}  // namespace
