#pragma once
#include <windows.h>

// GDI+ and the skin for the lifetime of the object: declares the process DPI aware, starts GDI+ and
// registers the skin's pictures and fonts; at the end releases them, then shuts GDI+ down. Made once,
// before the first window.
class UiResources {
public:
    UiResources();
    ~UiResources();
    UiResources(const UiResources&) = delete;
    UiResources& operator=(const UiResources&) = delete;

    bool GdiplusStarted() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};
