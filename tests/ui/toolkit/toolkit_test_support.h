#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ui/toolkit/base_wnd.h"
#include "ui/toolkit/edit_ex.h"
#include "ui/toolkit/layer_window.h"
#include "ui/toolkit/wizard_step.h"

namespace toolkit_test {

// GDI+ and the skin for the whole test program, plus the test art registered under its ids.
void EnsureUi();

// 0xAARRGGBB pixels, row after row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> data;
    DWORD At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
    DWORD Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
};

// Channel by channel within `tolerance` (alpha-254 fills over white leave 1/255 of the white).
::testing::AssertionResult ColourNear(DWORD expected, DWORD actual, int tolerance = 3);

// A top-down 32-bit DIB selected into a memory DC, for drawing routines.
class Canvas {
public:
    Canvas(int width, int height, DWORD fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return m_dc; }
    Pixels Read() const;

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

// A control of type T made on `host` at `rect` (the parent's coordinates) and adopted by `parent`.
template <typename T>
T* Add(CLayerControlGroup* parent, ILayerWindow* host, int id, RECT rect) {
    T* control = new T;
    control->Create(host->GetHWND(), host, id, rect);
    parent->AddChild(control);
    return control;
}

// The window's client area through PrintWindow (WM_PRINTCLIENT answered from the back buffer).
Pixels PrintClient(HWND hwnd);

// Dispatches this thread's messages for `ms` milliseconds (at least one pass).
void Pump(DWORD ms);
// Dispatches this thread's messages until `done` answers true or `ms` milliseconds have passed; the last
// answer of `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000);

// A toolkit window for tests: a white opaque background, controls built by `build`, commands recorded.
template <DWORD ExStyle>
class TestWindowT : public CLayerWindowImpl<TestWindowT<ExStyle>, ExStyle> {
public:
    std::function<void(TestWindowT*)> build;
    std::vector<int> commands;
    std::vector<WPARAM> editChars;
    std::vector<WPARAM> animationEnds;
    std::vector<std::pair<WPARAM, LPARAM>> steps;  // WM_WIZARD_STEP received
    COLORREF background = RGB(255, 255, 255);
    BYTE backgroundAlpha = 255;
    int backgroundPaints = 0;

    // Creates it at (x, y) with the given client size and shows it without activating.
    HWND Open(int x, int y, int cx, int cy) {
        RECT rect = {x, y, x + cx, y + cy};
        HWND hwnd = this->CreateLayer(nullptr, &rect);
        if (hwnd) {
            SetWindowTextW(hwnd, L"KorvelToolkitTest");
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            UpdateWindow(hwnd);
            Pump(50);
        }
        return hwnd;
    }
    ~TestWindowT() override {
        if (this->IsAlive()) DestroyWindow(this->Handle());
    }

protected:
    void OnInitLayer() override {
        if (build) build(this);
    }
    void DrawLayerBackground(HDC hdc, const RECT& client) override {
        ++backgroundPaints;
        FillRectAlpha(hdc, client, background, backgroundAlpha);
    }
    bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (msg == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return true;
        }
        if (msg == WM_WIZARD_STEP) {
            WizardSteps::Report report;
            if (WizardSteps::Take(hwnd, &report)) steps.emplace_back(report.step, report.argument);
            return true;
        }
        if (msg == WM_LAYER_ANIMATIONEND) {
            animationEnds.push_back(wParam);
            return true;
        }
        if (msg == WM_EDIT_CHAR) {
            editChars.push_back(wParam);
            return true;
        }
        return CLayerWindowBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    }
};

using TestWindow = TestWindowT<0>;
using TestLayeredWindow = TestWindowT<WS_EX_LAYERED>;

}  // namespace toolkit_test
