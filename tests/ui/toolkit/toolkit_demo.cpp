// A demo of every control kind of the toolkit: a double-buffered window (buttons, disabled button, icon
// button, check box, labels, pictures, progress bars, animation, hosted edit box with its hint) and an
// overlapping layered window with per-pixel alpha. It prints what happens, one line each, for the
// drive test:
//   ready <x> <y> <w> <h>        the main window is shown at that screen rectangle
//   command <id>                 a control's WM_COMMAND
//   edit <utf-8 text>            the edit box's text after a typed character
//   enter                        Enter in the edit box
//   face <utf-8 face name>       the chosen UI font face
// Ends when its close button is clicked, or after /seconds=N (default 300).
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <string>

#include "base/scoped.h"
#include "tests/ui/toolkit/test_art.h"
#include "ui/toolkit/default_font.h"
#include "ui/toolkit/edit_ex.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/layer_animate.h"
#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_host_ctrl.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/layer_progress.h"
#include "ui/toolkit/layer_window.h"
#include "ui/toolkit/skin_resources.h"
#include "ui/toolkit/skin_table.h"
#include "ui/toolkit/ui_resources.h"

namespace {

enum DemoId : int {
    kIdButton = 201,
    kIdDisabled = 202,
    kIdIconButton = 203,
    kIdCheck = 204,
    kIdLink = 205,
    kIdClose = 206,
    kIdDragLabel = 207,
    kIdEdit = 208,
    kIdProgress = 209,
    kIdAnimation = 210,
    kIdToastProgress = 211,
    kIdToastButton = 212,
};

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    printf("\n");
    fflush(stdout);
}

CImage* Art(int id) { return CSkinResources::Instance()->GetImage(id); }
Gdiplus::Font* Font(int id) { return CSkinResources::Instance()->GetFont(id); }

template <typename T>
T* Add(CLayerControlGroup* parent, ILayerWindow* host, int id, int x, int y, int cx, int cy) {
    T* control = new T;
    control->Create(host->GetHWND(), host, id, x, y, cx, cy);
    parent->AddChild(control);
    return control;
}

CLayerLabelCtrl* AddLabel(CLayerControlGroup* parent, ILayerWindow* host, int id, RECT r, const wchar_t* text, int font,
                          COLORREF colour) {
    auto* label = Add<CLayerLabelCtrl>(parent, host, id, r.left, r.top, r.right, r.bottom);
    label->SetText(text, FALSE);
    label->SetFont(Font(font));
    label->SetTextColor(colour, FALSE);
    return label;
}

// The layered window: a translucent rounded panel with a running progress bar and an animation.
class CDemoToastWnd : public CLayerWindowImpl<CDemoToastWnd, WS_EX_LAYERED> {
public:
    CLayerProgressSpecial* progress = nullptr;

protected:
    void DrawLayerBackground(HDC hdc, const RECT& client) override {
        DrawImageNineGrid(hdc, Art(Skin::kImageDarkMask), client, RECT{16, 16, 527, 400});
    }
    void OnInitLayer() override {
        SetTextAntialiased(TRUE);
        CLayerControlRootView* root = RootView();
        AddLabel(root, this, 0, RECT{20, 14, 220, 24}, L"分层窗口：逐像素透明", Skin::kFont14Bold, RGB(255, 255, 255));
        AddLabel(root, this, 0, RECT{20, 40, 260, 20}, L"背后的窗口透过面板可见", Skin::kFont12, RGB(230, 240, 255));
        auto* animation = Add<CLayerAnimateCtrl>(root, this, kIdAnimation, 256, 12, 24, 24);
        animation->SetFrames(Art(TestArt::kDemoSpinner), 150, TRUE);
        animation->Play();
        progress = Add<CLayerProgressSpecial>(root, this, kIdToastProgress, 20, 74, 260, 10);
        progress->SetColors(RGB(0x40, 0x55, 0x75), RGB(0x56, 0xA8, 0xFF));
        progress->SetHighlightColor(RGB(0xA9, 0xD4, 0xFF));
        progress->SetRange(1000, FALSE);
        progress->SetPos(350, FALSE);
        progress->Start(TRUE);
        auto* button = Add<CLayerButtonCtrl>(root, this, kIdToastButton, 184, 96, 96, 32);
        button->SetImage(Art(Skin::kImageSmallBlueButton));
        button->SetText(L"知道了", FALSE);
        button->SetFont(Font(Skin::kFont14));
        button->SetTextColor(RGB(255, 255, 255), FALSE);
        button->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    }
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == WM_COMMAND) {
            Say("command %d", LOWORD(wParam));
            return true;
        }
        return CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

// The double-buffered window with every other control kind.
class CDemoWnd : public CLayerWindowImpl<CDemoWnd> {
public:
    CDemoToastWnd toast;

protected:
    void DrawLayerBackground(HDC hdc, const RECT& client) override {
        DrawImageNineGrid(hdc, Art(Skin::kImageWindowBackground), client, Skin::kBackgroundCentre);
    }

    void OnInitLayer() override {
        CLayerControlRootView* root = RootView();
        AddLabel(root, this, kIdDragLabel, RECT{20, 0, 300, 45}, L"Korvelia 卸载 · 控件演示", Skin::kFont16,
                 RGB(255, 255, 255));
        auto* close = Add<CLayerButtonCtrl>(root, this, kIdClose, 510, 14, 18, 18);
        close->SetImage(Art(Skin::kImageClose));
        close->SetTooltip(L"关闭");
        close->SetTooltipOn(TRUE);

        AddLabel(root, this, 0, RECT{24, 64, 400, 24}, L"按住标题或这段文字可以拖动窗口。", Skin::kFont14,
                 RGB(0x33, 0x33, 0x33));

        auto* button = Add<CLayerButtonCtrl>(root, this, kIdButton, 24, 100, 96, 32);
        button->SetImage(Art(Skin::kImageSmallBlueButton));
        button->SetText(L"继续卸载", FALSE);
        button->SetFont(Font(Skin::kFont14));
        button->SetTextColor(RGB(255, 255, 255), FALSE);
        button->SetCursor(LoadCursorW(nullptr, IDC_HAND));

        auto* disabled = Add<CLayerButtonCtrl>(root, this, kIdDisabled, 136, 100, 96, 32);
        disabled->SetImage(Art(Skin::kImageSmallBlueButton));
        disabled->SetText(L"已禁用", FALSE);
        disabled->SetFont(Font(Skin::kFont14));
        disabled->SetTextColor(RGB(0xDD, 0xE8, 0xF8), FALSE);
        disabled->SetEnabled(FALSE, FALSE);

        auto* icon = Add<CLayerIconButtonCtrl>(root, this, kIdIconButton, 252, 98, 140, 36);
        icon->SetIcon(CLayerIconButtonCtrl::kNormal, Art(TestArt::kDemoTick));
        icon->SetIconOffset(8, 0);
        icon->SetText(L"图标按钮", FALSE);
        icon->SetFont(Font(Skin::kFont14));
        icon->SetStateTextColor(CLayerIconButtonCtrl::kNormal, RGB(0x33, 0x33, 0x33));
        icon->SetStateTextColor(CLayerIconButtonCtrl::kHover, RGB(0x2F, 0x80, 0xED));
        icon->SetStateTextColor(CLayerIconButtonCtrl::kPressed, RGB(0x1C, 0x5F, 0xBF));

        auto* check = Add<CLayerCheckboxCtrl>(root, this, kIdCheck, 24, 150, 200, 24);
        check->SetImage(Art(Skin::kImageRoundCheck));
        check->SetText(L"保留我的壁纸和收藏", FALSE);
        check->SetFont(Font(Skin::kFont14));
        check->SetTextColor(RGB(0x33, 0x33, 0x33), FALSE);

        auto* link = AddLabel(root, this, kIdLink, RECT{250, 150, 120, 24}, L"查看详情", Skin::kFont14Underline,
                              RGB(0x2F, 0x80, 0xED));
        link->SetClickable(TRUE);
        link->SetCursor(LoadCursorW(nullptr, IDC_HAND));

        auto* picture = Add<CLayerImageCtrl>(root, this, 0, 436, 92, 80, 80);
        picture->SetImage(Art(Skin::kImageBlueTick), FALSE);

        m_progress = Add<CLayerProgress>(root, this, kIdProgress, 24, 192, 489, 23);
        m_progress->SetImages(Art(Skin::kImageProgressBack), Art(Skin::kImageProgressBar));
        m_progress->SetRange(1000, FALSE);
        m_progress->SetPos(1, FALSE);

        AddLabel(root, this, 0, RECT{24, 230, 300, 20}, L"有什么建议？", Skin::kFont12, RGB(0x66, 0x66, 0x66));
        auto* host = Add<CLayerCtrl>(root, this, kIdEdit, 24, 254, 494, 26);
        RECT editRect = {0, 0, 1, 1};
        m_edit.Create(Handle(), &editRect, L"", 0x56000080, 0, kIdEdit);
        SendMessageW(m_edit.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(CDefaultFontFace::Instance()->GetHFont()),
                     0);
        SendMessageW(m_edit.Handle(), EM_LIMITTEXT, 260, 0);
        m_edit.SetHint(L"如有其他建议，请在这里告诉我们");
        m_edit.SetEnterHandler([] { Say("enter"); });
        host->Attach(m_edit.Handle());
    }

    void OnUninitLayer() override {
        if (toast.IsAlive()) DestroyWindow(toast.Handle());
        PostQuitMessage(0);
    }

    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        switch (msg) {
            case WM_COMMAND:
                if (lParam != 0) return false;  // the edit box's own notifications
                Say("command %d", LOWORD(wParam));
                if (LOWORD(wParam) == kIdButton) m_progress->SetPos(m_progress->GetPos() + 100, TRUE);
                if (LOWORD(wParam) == kIdClose) DestroyWindow(hwnd);
                return true;
            case WM_EDIT_CHAR:
                Say("edit %s", Utf8(m_edit.GetText()).c_str());
                return true;
            case WM_CTLCOLOREDIT:
                result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
                return true;
            default:
                return CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        }
    }

private:
    CLayerProgress* m_progress = nullptr;
    CEditEx m_edit;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int seconds = 300;
    for (int i = 1; i < argc; ++i)
        if (wcsncmp(argv[i], L"/seconds=", 9) == 0) seconds = _wtoi(argv[i] + 9);

    ScopedCom com;
    {
        UiResources ui;
        TestArt::Register();
        Say("face %s", Utf8(CDefaultFontFace::Instance()->GetFaceName()).c_str());

        CDemoWnd demo;
        RECT mainRect = {100, 100, 642, 460};
        if (!demo.CreateLayer(nullptr, &mainRect)) return 1;
        SetWindowTextW(demo.Handle(), L"KorvelToolkitDemo");
        RECT toastRect = {470, 390, 770, 530};
        demo.toast.CreateLayer(demo.Handle(), &toastRect);
        SetWindowTextW(demo.toast.Handle(), L"KorvelToolkitDemoLayer");
        ShowWindow(demo.Handle(), SW_SHOWNORMAL);
        ShowWindow(demo.toast.Handle(), SW_SHOWNOACTIVATE);
        SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
        Say("ready %ld %ld %ld %ld", mainRect.left, mainRect.top, mainRect.right - mainRect.left,
            mainRect.bottom - mainRect.top);

        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_TIMER && !msg.hwnd) break;  // the time limit
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (demo.IsAlive()) DestroyWindow(demo.Handle());
    }
    return 0;
}
