#include "ui/toolkit/ui_resources.h"

#include "ui/toolkit/dpi.h"
#include "ui/toolkit/gdiplus_fwd.h"
#include "ui/toolkit/skin_resources.h"

UiResources::UiResources() {
    Dpi::MakeProcessAware();
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
    ResInitializer::Init();
}

UiResources::~UiResources() {
    // Pictures and fonts are GDI+ objects: they go before GDI+ does.
    ResInitializer::Uninit();
    if (m_token) Gdiplus::GdiplusShutdown(m_token);
}
