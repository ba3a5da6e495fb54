// The program's message box on the virtual display: how it stands among the windows,
// what it shows, and the result of a real click on each of its buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop_input_win.h"
#include "core/gdi_handles.h"
#include "controls/mcontrol_font.h"
#include "core/manager.h"
#include "core/mdialog.h"
#include "gdiplus_session.h"
#include "shell/ui_message_box_win.h"
#include "wait_until.h"

namespace {

constexpr int kOk = CUIMessageBox::kStyleOk;
constexpr int kYesNo = CUIMessageBox::kStyleYesNo;

// The box as another thread of the program sees it while it waits.
struct BoxSeen {
    RECT rect = {};
    DWORD exStyle = 0;
    HWND owner = nullptr;
    bool mainWindowEnabled = false;
};

// Ink (the near-black text) in the box's client area, read from the screen.
class Ink {
public:
    explicit Ink(HWND box) {
        RECT client = {};
        ::GetClientRect(box, &client);
        POINT origin = {0, 0};
        ::ClientToScreen(box, &origin);
        width_ = client.right;
        height_ = client.bottom;
        pixels_.resize(static_cast<size_t>(width_) * height_);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        const Orvik::UniqueWindowDC screen = Orvik::BorrowDC(nullptr);
        const Orvik::UniqueHDC memory(::CreateCompatibleDC(screen.Get().dc));
        void* bits = nullptr;
        const Orvik::UniqueHBitmap copy(::CreateDIBSection(screen.Get().dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!copy) {
            return;  // no ink seen: the checks fail
        }
        const Orvik::UniqueSelectObject selected = Orvik::SelectInto(memory.Get(), copy.Get());
        ::BitBlt(memory.Get(), 0, 0, width_, height_, screen.Get().dc, origin.x, origin.y, SRCCOPY);
        std::copy_n(static_cast<const DWORD*>(bits), pixels_.size(), pixels_.begin());
    }

    // The box's plain light-grey ground.
    bool Light(int x, int y) const {
        const DWORD pixel = pixels_[static_cast<size_t>(y) * width_ + x];
        return (pixel >> 16 & 0xFF) > 150 && (pixel >> 8 & 0xFF) > 150 && (pixel & 0xFF) > 150;
    }

    bool At(int x, int y) const {
        const DWORD pixel = pixels_[static_cast<size_t>(y) * width_ + x];  // 0x00RRGGBB
        return (pixel >> 16 & 0xFF) < 90 && (pixel >> 8 & 0xFF) < 90 && (pixel & 0xFF) < 90;
    }

    // Rows [top, bottom) inside `area` that carry ink, grouped into bands of text lines.
    std::vector<std::pair<int, int>> Lines(const RECT& area) const {
        std::vector<std::pair<int, int>> lines;
        for (int y = area.top; y < area.bottom; ++y) {
            if (!RowHasInk(area, y)) {
                continue;
            }
            if (!lines.empty() && lines.back().second >= y - 1) {
                lines.back().second = y + 1;
            } else {
                lines.emplace_back(y, y + 1);
            }
        }
        return lines;
    }

    // Leftmost and one past the rightmost inked column of rows [top, bottom).
    std::pair<int, int> Columns(const RECT& area, int top, int bottom) const {
        int left = area.right;
        int right = area.left;
        for (int y = top; y < bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (At(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
            }
        }
        return {left, right};
    }

private:
    bool RowHasInk(const RECT& area, int y) const {
        for (int x = area.left; x < area.right; ++x) {
            if (At(x, y)) {
                return true;
            }
        }
        return false;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;
};

class MessageBoxTest : public GdiplusSuite {
protected:
    void SetUp() override {
        Orvik::Manager::SetInstance(::GetModuleHandleW(nullptr));
        ASSERT_NE(mainWindow.Create(nullptr, L"DIGITAL", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW,
                                    Orvik::CRect{100, 100, 500, 350}),
                  nullptr);
    }
    void TearDown() override { mainWindow.DestroyWindow(); }

    // Shows the box on this thread, as the program does, while `user` acts on the
    // painted box from another. A box still there ten seconds after the user is done is closed, so a
    // click that went nowhere fails the test instead of hanging it.
    int Show(const wchar_t* message, const wchar_t* caption, int style, const std::function<void(HWND)>& user) {
        std::atomic<bool> found = false;
        std::thread userThread([&] {
            HWND box = nullptr;
            // Created visible, the box is centred and painted only once its modal
            // run has begun: before that it may still stand unpainted at the origin.
            if (!WaitUntil([&] {
                    box = ::FindWindowW(nullptr, L"MessageBox");
                    return box != nullptr && ::IsWindowVisible(box) && Ink(box).Light(5, 5);
                })) {
                return;
            }
            found = true;
            seen.exStyle = static_cast<DWORD>(::GetWindowLongW(box, GWL_EXSTYLE));
            ::GetWindowRect(box, &seen.rect);
            seen.owner = ::GetWindow(box, GW_OWNER);
            seen.mainWindowEnabled = ::IsWindowEnabled(mainWindow.GetSafeHwnd()) != FALSE;
            user(box);
            if (!WaitUntil([&] { return !::IsWindow(box); })) {
                ::PostMessageW(box, WM_CLOSE, 0, 0);
            }
        });
        const int result = ShowMessageBox(message, caption, style);
        userThread.join();
        EXPECT_TRUE(found) << "the box never showed";
        return result;
    }

    Orvik::MDialog mainWindow;
    BoxSeen seen;
};

POINT OnScreen(HWND box, POINT client) {
    ::ClientToScreen(box, &client);
    return client;
}

struct ButtonCase {
    const char* name;
    int style;
    POINT clickAt;  // client position: the middle of the button
    int result;
};

class MessageBoxButtons : public MessageBoxTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(MessageBoxButtons, AClickEndsTheBoxWithTheButtonsResult) {
    const ButtonCase& button = GetParam();
    const int result = Show(L"A newer version is available. Install it now?", L"Update", button.style,
                            [&](HWND box) { DesktopInput::ArriveAndClick(OnScreen(box, button.clickAt)); });
    EXPECT_EQ(result, button.result);
    EXPECT_FALSE(::IsWindow(::FindWindowW(nullptr, L"MessageBox")));
}

INSTANTIATE_TEST_SUITE_P(OkYesNo, MessageBoxButtons,
                         testing::Values(ButtonCase{"Ok", kOk, {190, 175}, 1}, ButtonCase{"Yes", kYesNo, {120, 155}, 1},
                                         ButtonCase{"No", kYesNo, {260, 155}, 2}),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// The buttons as made: their captions by id, and one frame of the four-state strip
// each (the whole strip squeezed into a button would show every state at once).
TEST_F(MessageBoxTest, ButtonsCarryTheirCaptionsAndOneFrameOfTheStripEach) {
    const struct {
        const char* name;
        int style;
        std::vector<std::pair<unsigned, std::wstring>> buttons;
    } cases[] = {
        {"OK", kOk, {{CUIMessageBox::kOkButton, L"OK"}}},
        {"YES and NO", kYesNo, {{CUIMessageBox::kOkButton, L"YES"}, {CUIMessageBox::kNoButton, L"NO"}}},
    };
    Gdiplus::Bitmap strip((Orvik::Manager::GetSkinPath() + L"img_button.png").c_str());
    ASSERT_EQ(strip.GetLastStatus(), Gdiplus::Ok);
    const int frameWidth = static_cast<int>(strip.GetWidth()) / 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<unsigned, std::wstring>> captions;
        std::vector<int> frameWidths;
        Show(L"Install it now?", L"Update", c.style, [&](HWND box) {
            // The box idles in its modal run meanwhile.
            auto* dialog = dynamic_cast<Orvik::MDialog*>(
                reinterpret_cast<Orvik::MWindow*>(::GetWindowLongPtrW(box, GWLP_USERDATA)));
            if (dialog != nullptr) {
                for (const unsigned id : {CUIMessageBox::kOkButton, CUIMessageBox::kNoButton}) {
                    if (auto* button = dynamic_cast<Orvik::MControlFont*>(dialog->GetControl(id))) {
                        captions.emplace_back(id, button->GetTitle());
                        frameWidths.push_back(button->GetImageSize().cx);
                    }
                }
            }
            ::PostMessageW(box, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(captions, c.buttons);
        EXPECT_EQ(frameWidths, std::vector<int>(c.buttons.size(), frameWidth));
    }
}

TEST_F(MessageBoxTest, StandsTopmostAndCentredWithoutATaskbarButtonAndLeavesTheMainWindowEnabled) {
    Show(L"You already have the latest version.", L"Software", kOk,
         [](HWND box) { DesktopInput::ArriveAndClick(OnScreen(box, POINT{190, 175})); });

    EXPECT_EQ(seen.rect.right - seen.rect.left, 380);
    EXPECT_EQ(seen.rect.bottom - seen.rect.top, 200);
    RECT workArea = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    EXPECT_NEAR((seen.rect.left + seen.rect.right) / 2, (workArea.left + workArea.right) / 2, 1);
    EXPECT_NEAR((seen.rect.top + seen.rect.bottom) / 2, (workArea.top + workArea.bottom) / 2, 1);
    EXPECT_NE(seen.exStyle & WS_EX_TOPMOST, 0u);
    EXPECT_NE(seen.exStyle & WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(seen.exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_TRUE(seen.mainWindowEnabled);
    EXPECT_TRUE(mainWindow.IsWindowEnabled());
}

TEST_F(MessageBoxTest, ShortAndLongMessagesAreCentredAndTheLongOneWraps) {
    const RECT messageArea{20, 70, 360, 130};
    const RECT captionArea{20, 15, 360, 40};
    for (const std::wstring& message :
         {std::wstring(L"No newer firmware."),
          std::wstring(L"A newer version of the software is available for download. Install it now?")}) {
        std::vector<std::pair<int, int>> lines;
        std::vector<std::pair<int, int>> columns;
        std::vector<std::pair<int, int>> captionLines;
        std::pair<int, int> captionColumns;
        Show(message.c_str(), L"Software", kOk, [&](HWND box) {
            const Ink ink(box);
            lines = ink.Lines(messageArea);
            for (const auto& [top, bottom] : lines) {
                columns.push_back(ink.Columns(messageArea, top, bottom));
            }
            captionLines = ink.Lines(captionArea);
            if (!captionLines.empty()) {
                captionColumns = ink.Columns(captionArea, captionLines.front().first, captionLines.back().second);
            }
            DesktopInput::ArriveAndClick(OnScreen(box, POINT{190, 175}));
        });

        const bool isLong = message.size() > 40;
        ASSERT_EQ(lines.size(), isLong ? 2u : 1u) << "lines of the message";
        // The block of lines sits in the middle of its area, each line in the middle of
        // its width (the box's client area is 380 wide: the middle is x 190, y 100).
        EXPECT_NEAR((lines.front().first + lines.back().second) / 2.0, 100.0, 4.0);
        for (const auto& [left, right] : columns) {
            EXPECT_NEAR((left + right) / 2.0, 190.0, 4.0);
            EXPECT_GT(left, messageArea.left);
            EXPECT_LT(right, messageArea.right);
        }
        ASSERT_FALSE(captionLines.empty()) << "the caption is drawn";
        EXPECT_NEAR((captionColumns.first + captionColumns.second) / 2.0, 190.0, 4.0);
    }
}

TEST_F(MessageBoxTest, AnyOtherStyleHasNoButtonAndEndsWithZeroWhenClosedFromOutside) {
    const int result = Show(L"Working.", L"Software", 1, [](HWND box) {
        // Where OK and YES would be: nothing there to click.
        DesktopInput::ArriveAndClick(OnScreen(box, POINT{190, 175}));
        DesktopInput::ArriveAndClick(OnScreen(box, POINT{120, 155}));
        ::Sleep(300);
        ::PostMessageW(box, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
