// Paint benchmark of the toolkit, run by scripts/bench-ui.sh: one full paint of a 542x468 layered window
// (background re-rendered, and from the cache), one progress-bar update, beside bare copies of the same
// size in the same run (BitBlt between memory bitmaps and to a window on screen, UpdateLayeredWindow whole
// and with a dirty rectangle). Prints medians and means in milliseconds, and each as a number of bare
// memory blits. Then the first paint of a new window with the skin's pictures and fonts not yet made (what
// a user waits for when a wizard step opens). The window is laid out in 96-DPI pixels and scaled to the
// screen's DPI like every toolkit window: run at 96 and at 144 DPI, the two compare.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "base/scoped.h"
#include "tests/ui/toolkit/test_art.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/layer_progress.h"
#include "ui/toolkit/layer_window.h"
#include "ui/toolkit/skin_resources.h"
#include "ui/toolkit/skin_table.h"
#include "ui/toolkit/ui_resources.h"

namespace {

constexpr int kRuns = 200, kFirstPaintRuns = 30;
// The screen's DPI (read once the process is DPI aware) and the window's size at it.
UINT g_dpi = Dpi::kDesign;
int g_width = 542, g_height = 468;

CImage* Art(int id) { return CSkinResources::Instance()->GetImage(id, g_dpi); }
Gdiplus::Font* Font(int id) { return CSkinResources::Instance()->GetFont(id, g_dpi); }

// A window like the wizard's progress window: stretched background, texts, buttons, check boxes, a bar.
class CBenchWnd : public CLayerWindowImpl<CBenchWnd, WS_EX_LAYERED> {
public:
    CLayerProgress* progress = nullptr;

protected:
    void DrawLayerBackground(HDC hdc, const RECT& client) override {
        DrawImageNineGrid(hdc, Art(Skin::kImageWindowBackground), client,
                          Dpi::ScaleRect(Skin::kBackgroundCentre, g_dpi));
    }
    void OnInitLayer() override {
        CLayerControlRootView* root = RootView();
        const wchar_t* texts[] = {L"正在卸载 Korvelia，请稍候……", L"正在删除程序文件", L"正在清理注册表和快捷方式",
                                  L"感谢您使用 Korvelia 动态壁纸", L"卸载完成后将为您打开问卷"};
        for (int i = 0; i < 5; ++i) {
            auto* label = new CLayerLabelCtrl;
            label->CreateScaled(Handle(), this, 100 + i, RECT{30, 60 + 32 * i, 510, 88 + 32 * i});
            label->SetText(texts[i], FALSE);
            label->SetFont(Font(i == 0 ? Skin::kFont18 : Skin::kFont14));
            label->SetTextColor(RGB(0x33, 0x33, 0x33), FALSE);
            root->AddChild(label);
        }
        for (int i = 0; i < 3; ++i) {
            auto* button = new CLayerButtonCtrl;
            button->CreateScaled(Handle(), this, 200 + i, RECT{30 + 160 * i, 400, 126 + 160 * i, 432});
            button->SetImage(Art(Skin::kImageSmallBlueButton));
            button->SetText(L"继续卸载", FALSE);
            button->SetFont(Font(Skin::kFont14));
            button->SetTextColor(RGB(255, 255, 255), FALSE);
            root->AddChild(button);
        }
        for (int i = 0; i < 2; ++i) {
            auto* check = new CLayerCheckboxCtrl;
            check->CreateScaled(Handle(), this, 300 + i, RECT{30 + 240 * i, 340, 230 + 240 * i, 364});
            check->SetImage(Art(Skin::kImageRoundCheck));
            check->SetText(L"保留我的壁纸", FALSE);
            check->SetFont(Font(Skin::kFont14));
            root->AddChild(check);
        }
        progress = new CLayerProgress;
        progress->CreateScaled(Handle(), this, 400, RECT{26, 240, 515, 263});
        progress->SetImages(Art(Skin::kImageProgressBack), Art(Skin::kImageProgressBar));
        progress->SetRange(100000, FALSE);
        root->AddChild(progress);
    }
};

// Milliseconds of one call of `work`, `kRuns` times.
std::vector<double> Measure(const std::function<void()>& work) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QueryPerformanceCounter(&start);
        work();
        QueryPerformanceCounter(&end);
        times.push_back(1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    }
    return times;
}

void Report(const char* what, std::vector<double> times, double baseline) {
    double sum = 0;
    for (double t : times) sum += t;
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    printf("%-48s median %7.3f ms  mean %7.3f ms", what, median, sum / times.size());
    if (baseline > 0) printf("  = %5.1f bare blits", median / baseline);
    printf("\n");
    fflush(stdout);
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Dispatches the window's pending messages (the posted repaint requests).
void DispatchPending(HWND hwnd) {
    MSG msg;
    while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

HBITMAP MakeDib(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB};
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

int wmain() {
    ScopedCom com;
    {
        UiResources ui;
        g_dpi = Dpi::System();
        g_width = Dpi::Scale(542, g_dpi);
        g_height = Dpi::Scale(468, g_dpi);
        TestArt::Register();
        CBenchWnd window;
        RECT rect = {50, 50, 50 + g_width, 50 + g_height};
        if (!window.CreateLayer(nullptr, &rect)) {
            printf("cannot create the window\n");
            return 1;
        }
        HWND hwnd = window.Handle();
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        DispatchPending(hwnd);

        // Baselines: copying the same surface once, and pushing it to the screen once.
        HDC screen = GetDC(nullptr);
        HDC source = CreateCompatibleDC(screen), target = CreateCompatibleDC(screen);
        HBITMAP sourceBits = MakeDib(g_width, g_height), targetBits = MakeDib(g_width, g_height);
        HGDIOBJ oldSource = SelectObject(source, sourceBits), oldTarget = SelectObject(target, targetBits);
        auto blits = Measure([&] {
            BitBlt(target, 0, 0, g_width, g_height, source, 0, 0, SRCCOPY);
            GdiFlush();
        });
        double blit = Median(blits);
        // The same copy to a plain window on the screen (what a double-buffered paint ends with).
        HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 650, 50, g_width, g_height, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
        HDC plainDc = GetDC(plain);
        auto screenBlits = Measure([&] {
            BitBlt(plainDc, 0, 0, g_width, g_height, source, 0, 0, SRCCOPY);
            GdiFlush();
        });
        ReleaseDC(plain, plainDc);
        DestroyWindow(plain);
        POINT position = {50, 50}, origin = {0, 0};
        SIZE size = {g_width, g_height};
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        auto pushes = Measure(
            [&] { UpdateLayeredWindow(hwnd, screen, &position, &size, source, &origin, 0, &blend, ULW_ALPHA); });

        auto fullWithBackground = Measure([&] {
            window.InvalidateLayer(nullptr, TRUE);
            DispatchPending(hwnd);
        });
        auto fullCached = Measure([&] {
            window.InvalidateLayer(nullptr, FALSE);
            DispatchPending(hwnd);
        });
        unsigned long long pos = 0;
        auto progress = Measure([&] {
            pos += 500;
            window.progress->SetPos(pos, TRUE);
            DispatchPending(hwnd);
        });

        auto barDraw = Measure([&] { window.progress->Draw(source); });
        RECT dirty = Dpi::ScaleRect(RECT{26, 240, 515, 263}, g_dpi);
        UPDATELAYEREDWINDOWINFO info = {sizeof(info), screen, &position, &size,     source,
                                        &origin,      0,      &blend,    ULW_ALPHA, &dirty};
        auto dirtyPushes = Measure([&] { UpdateLayeredWindowIndirect(hwnd, &info); });

        printf("toolkit paint benchmark, %dx%d layered window at %u DPI, %d runs each\n", g_width, g_height, g_dpi,
               kRuns);
        Report("bare BitBlt of the window size (baseline)", blits, 0);
        Report("bare BitBlt of the window size to a window on screen", screenBlits, blit);
        Report("bare UpdateLayeredWindow of the window size", pushes, blit);
        Report("bare UpdateLayeredWindowIndirect, 489x23 dirty", dirtyPushes, blit);
        Report("progress bar drawing alone (GDI+)", barDraw, blit);
        Report("full paint, background re-rendered", fullWithBackground, blit);
        Report("full paint, background from the cache", fullCached, blit);
        Report("progress-bar update (489x23 rectangle)", progress, blit);

        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
        DeleteObject(sourceBits);
        DeleteObject(targetBits);
        DeleteDC(source);
        DeleteDC(target);
        ReleaseDC(nullptr, screen);
        DestroyWindow(hwnd);

        // A new window each time, its pictures decoded (or scaled) and fonts made anew.
        std::vector<double> firstPaints;
        for (int i = 0; i < kFirstPaintRuns; ++i) {
            ResInitializer::Uninit();
            ResInitializer::Init();
            LARGE_INTEGER frequency, start, end;
            QueryPerformanceFrequency(&frequency);
            QueryPerformanceCounter(&start);
            CBenchWnd fresh;
            if (!fresh.CreateLayer(nullptr, &rect)) break;
            ShowWindow(fresh.Handle(), SW_SHOWNOACTIVATE);
            DispatchPending(fresh.Handle());
            QueryPerformanceCounter(&end);
            firstPaints.push_back(1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
            DestroyWindow(fresh.Handle());
        }
        if (!firstPaints.empty()) Report("first paint of a new window, skin not yet loaded", firstPaints, blit);
    }
    return 0;
}
