#include "tests/ui/toolkit/toolkit_test_support.h"

#include <stdio.h>

#include "tests/ui/toolkit/test_art.h"
#include "ui/toolkit/skin_resources.h"
#include "ui/toolkit/ui_resources.h"

namespace toolkit_test {

void EnsureUi() {
    static UiResources resources;
    static bool registered = (TestArt::Register(), true);
    (void)registered;
}

::testing::AssertionResult ColourNear(DWORD expected, DWORD actual, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (expected >> shift) & 0xFF, b = (actual >> shift) & 0xFF;
        if (a - b > tolerance || b - a > tolerance) {
            char text[64];
            snprintf(text, sizeof(text), "expected %06lx, got %06lx", expected & 0xFFFFFFul, actual & 0xFFFFFFul);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

Canvas::Canvas(int width, int height, DWORD fill) : m_width(width), m_height(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<DWORD*>(bits);
    for (int i = 0; m_bits && i < width * height; ++i) m_bits[i] = fill;
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
}

Canvas::~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

Pixels Canvas::Read() const {
    GdiFlush();
    Pixels p;
    p.width = m_width;
    p.height = m_height;
    p.data.assign(m_bits, m_bits + static_cast<size_t>(m_width) * m_height);
    return p;
}

Pixels PrintClient(HWND hwnd) {
    RECT client = {};
    GetClientRect(hwnd, &client);
    Canvas canvas(client.right, client.bottom, 0x12345678);
    PrintWindow(hwnd, canvas.Dc(), PW_CLIENTONLY);
    return canvas.Read();
}

void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (GetTickCount() - start >= ms) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (true);
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount() - start >= ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

}  // namespace toolkit_test
