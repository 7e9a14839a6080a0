#include "ui/toolkit/layer_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <type_traits>

#include "ui/toolkit/default_font.h"
#include "ui/toolkit/draw.h"

namespace {

// The client size of a surface bitmap, or false when it is not a bitmap.
bool BitmapSize(HBITMAP bitmap, SIZE* size) {
    BITMAP info = {};
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) != sizeof(info)) return false;
    size->cx = info.bmWidth;
    size->cy = info.bmHeight;
    return true;
}

SIZE ClientSize(HWND hwnd) {
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

// A memory DC compatible with the screen with `bitmap` selected for its lifetime.
class SurfaceDC {
public:
    explicit SurfaceDC(const ScopedBitmap& bitmap)
        : m_screen(nullptr), m_dc(CreateCompatibleDC(m_screen.Get())), m_selection(m_dc.Get(), bitmap.Get()) {}
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;
    HDC Get() const { return m_dc.Get(); }
    HDC Screen() const { return m_screen.Get(); }

private:
    ScopedWindowDc m_screen;
    ScopedMemoryDc m_dc;
    ScopedSelectObject m_selection;  // last: undone before the DC goes
};

struct ChildRescale {
    HWND parent;
    UINT from, to;
};

// A native child (an edit box) moves and grows with its window, in the default face at the new DPI.
BOOL CALLBACK RescaleChild(HWND child, LPARAM param) {
    const auto* rescale = reinterpret_cast<const ChildRescale*>(param);
    if (GetParent(child) != rescale->parent) return TRUE;
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, rescale->parent, reinterpret_cast<POINT*>(&rect), 2);
    rect = Dpi::RescaleRect(rect, rescale->from, rescale->to);
    SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    CDefaultFontFace* fonts = CDefaultFontFace::Instance();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    if (fonts && font && font == fonts->GetHFont(rescale->from))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->GetHFont(rescale->to)), TRUE);
    return TRUE;
}

using UpdateLayeredWindowIndirectFn = BOOL(WINAPI*)(HWND, const UPDATELAYEREDWINDOWINFO*);
static_assert(std::is_same_v<UpdateLayeredWindowIndirectFn, decltype(&::UpdateLayeredWindowIndirect)>);
// Records handed to user32 and the tooltip control, whose sizes they check: as documented for each build.
static_assert(sizeof(UPDATELAYEREDWINDOWINFO) == (sizeof(void*) == 4 ? 40 : 80));
static_assert(sizeof(TOOLINFOW) == (sizeof(void*) == 4 ? 48 : 72), "the Vista and later TOOLINFOW");
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// Pushes the surface to the screen; with `dirty` only that part is copied where the system can say so
// (UpdateLayeredWindowIndirect, Vista and later): a progress tick then moves a few pixels, not the window.
void PushLayer(HWND hwnd, HDC screen, POINT position, SIZE size, HDC surface, POINT source, BLENDFUNCTION blend,
               const RECT* dirty) {
    static const auto indirect = reinterpret_cast<UpdateLayeredWindowIndirectFn>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "UpdateLayeredWindowIndirect"));
    if (dirty && indirect) {
        UPDATELAYEREDWINDOWINFO info = {sizeof(info), screen, &position, &size,     surface,
                                        &source,      0,      &blend,    ULW_ALPHA, dirty};
        if (indirect(hwnd, &info)) return;
    }
    UpdateLayeredWindow(hwnd, screen, &position, &size, surface, &source, 0, &blend, ULW_ALPHA);
}

}  // namespace

CLayerWindowBase::CLayerWindowBase(DWORD exStyle) : m_exStyle(exStyle), m_root(new CLayerControlRootView) {}

CLayerWindowBase::~CLayerWindowBase() { m_root.reset(); }

HWND CLayerWindowBase::CreateLayerWindow(WindowClassRecord& record, HWND parent, const RECT* rect) {
    return CreateWithClass(record, kStyle, m_exStyle, parent, rect);
}

bool CLayerWindowBase::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg >= WM_MOUSEFIRST && msg <= 0x20D) RelayToTooltip(msg, wParam, lParam);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const UINT flags = static_cast<UINT>(wParam);
    BOOL handled = FALSE;
    result = 0;
    switch (msg) {
        case WM_CREATE:
            OnCreate();
            return true;
        case WM_DESTROY:
            OnDestroy();
            return true;
        case WM_SIZE: {
            int width = LOWORD(lParam), height = HIWORD(lParam);
            m_root->OnRectChanged(0, 0, width, height);
            OnLayerSize(0, 0, width, height);
            // A layered window has no WM_PAINT: its picture of the new size is pushed here.
            if (IsLayered()) InvalidateLayer(nullptr, TRUE);
            return true;
        }
        case WM_PAINT:
            OnPaint(nullptr);
            return true;
        case WM_PRINTCLIENT:
            OnPrintClient(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_SETCURSOR:
            m_root->OnSetCursor(hwnd, LOWORD(lParam), HIWORD(lParam), handled);
            if (handled) result = TRUE;
            return handled != FALSE;
        case WM_NCHITTEST:
            result = OnNcHitTest(lParam);
            return true;
        case WM_GETOBJECT:
            return m_accessible.AnswerGetObject(this, wParam, lParam, &result);
        case WM_TIMER:
            if (wParam == CAccessibleHost::kEventTimer) {
                m_accessible.OnEventTimer(this);
                return true;
            }
            // Only a timer this window runs ticks its controls: a WM_TIMER of another id (another program's)
            // is dropped.
            if (wParam > UINT_MAX || m_timers.find(static_cast<UINT>(wParam)) == m_timers.end()) return true;
            m_root->OnTimer(static_cast<UINT>(wParam));
            OnLayerTimer(static_cast<UINT>(wParam));
            return true;
        case WM_MOUSEMOVE:
            m_root->OnMouseMove(flags, x, y);
            OnLayerMouseMove(flags, x, y);
            if (m_mouseOutside) {
                TrackLayerMouse();
                m_mouseOutside = FALSE;
            }
            return true;
        case WM_MOUSEHOVER:
            m_root->OnMouseEnter(flags, x, y);
            OnLayerMouseHover(flags, x, y);
            return true;
        case WM_MOUSELEAVE:
            if (!m_mouseOutside) {
                m_root->OnMouseLeave();
                OnLayerMouseLeave();
                m_mouseOutside = TRUE;
            }
            return true;
        case WM_LBUTTONDOWN:
            // The mouse takes over: the window shows no focus mark until a key moves the focus again.
            SetFocusedControl(nullptr);
            SetCapture(hwnd);
            m_root->OnLButtonDown(flags, x, y, handled);
            OnLayerLButtonDown(flags, x, y);
            return true;
        case WM_LBUTTONUP:
            m_root->OnLButtonUp(flags, x, y, handled);
            OnLayerLButtonUp(flags, x, y);
            if (GetCapture() == hwnd) ReleaseCapture();
            return true;
        case WM_LBUTTONDBLCLK:
            m_root->OnLButtonDblClk(flags, x, y, handled);
            OnLayerLButtonDblClk(flags, x, y);
            return true;
        case WM_RBUTTONDOWN:
            m_root->OnRButtonDown(flags, x, y, handled);
            OnLayerRButtonDown(flags, x, y);
            return true;
        case WM_RBUTTONUP:
            m_root->OnRButtonUp(flags, x, y, handled);
            OnLayerRButtonUp(flags, x, y);
            return true;
        case WM_LAYER_INVALIDATE:
            OnLayerInvalidate();
            return true;
        case WM_KEYDOWN:
            // An auto-repeated Space or Enter would click again and again; Tab and arrows may repeat.
            if ((lParam & (1 << 30)) && (wParam == VK_SPACE || wParam == VK_RETURN)) return true;
            return OnKey(static_cast<UINT>(wParam));
        case WM_SETFOCUS:
            // Activated again (Alt+Tab, a click on the frame, a box closed over it): the keys go back to
            // the edit box that had them, as a dialog gives them back to its last control.
            OnKeysBack();
            return true;
        case WM_PARENTNOTIFY:
            // A press in an edit box ends keyboard use as a press on the window does.
            if (LOWORD(wParam) == WM_LBUTTONDOWN) SetFocusedControl(nullptr);
            return false;
        case Dpi::kChangedMessage:
            OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return true;
        case WM_THEMECHANGED:
            if (IsLayered()) InvalidateLayer(nullptr, TRUE);
            return false;
        default:
            return false;
    }
}

void CLayerWindowBase::OnCreate() {
    m_mouseOutside = TRUE;
    m_dpi = Dpi::ForWindow(Handle());
    RECT client = {};
    GetClientRect(Handle(), &client);
    m_root->Create(Handle(), this, -1, client);
    OnInitLayer();
    InvalidateLayer(nullptr, TRUE);
}

// Another monitor's DPI: everything is remade for it, then the window takes the rectangle the system
// suggests (the same logical size at the new DPI, under the pointer).
void CLayerWindowBase::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (dpi == 0 || dpi == m_dpi) return;
    const UINT old = m_dpi;
    m_dpi = dpi;
    m_root->OnDpiChanged(dpi);
    ChildRescale rescale = {Handle(), old, dpi};
    EnumChildWindows(Handle(), RescaleChild, reinterpret_cast<LPARAM>(&rescale));
    OnLayerDpiChanged(dpi);
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateLayer(nullptr, TRUE);
}

void CLayerWindowBase::OnDestroy() {
    if (!m_timers.empty() && IsWindow(Handle()))
        for (const auto& timer : m_timers) KillTimer(Handle(), timer.first);
    m_timers.clear();
    if (m_tooltip) {
        DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
    }
    m_tooltipText.clear();
    m_accessible.Disconnect(this);
    OnUninitLayer();
    m_root->OnDestroy();
}

void CLayerWindowBase::UpdateCaptionPress(bool down, bool& pressed, bool& released, WPARAM button) {
    if (down && !pressed) {
        pressed = true;
        released = false;
        PostMessageW(Handle(), WM_LAYER_CAPTIONPRESS, button, 1);
    } else if (pressed && !released) {
        pressed = false;
        released = true;
    }
}

LRESULT CLayerWindowBase::OnNcHitTest(LPARAM lParam) {
    LRESULT code = DefaultProc(WM_NCHITTEST, 0, lParam);
    int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    OnLayerNcHitTest(x, y);
    if (code != HTCLIENT || !m_dragByBackground) return code;
    POINT pt = {x, y};
    ScreenToClient(Handle(), &pt);
    ILayerControl* control = m_root->ChildFromPoint(pt.x, pt.y);
    if (control && !control->IsDragThrough()) return code;
    UpdateCaptionPress(GetAsyncKeyState(VK_LBUTTON) < 0, m_leftPressed, m_leftReleased, 0);
    UpdateCaptionPress(GetAsyncKeyState(VK_RBUTTON) < 0, m_rightPressed, m_rightReleased, 1);
    return HTCAPTION;
}

bool CLayerWindowBase::EnsureSurface(bool* fresh) {
    *fresh = false;
    SIZE client = ClientSize(Handle());
    SIZE size;
    if (m_surface.IsValid() && (!BitmapSize(m_surface.Get(), &size) || size.cx != client.cx || size.cy != client.cy))
        m_surface.Reset();
    if (m_surface.IsValid()) return true;
    if (client.cx <= 0 || client.cy <= 0) return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.cx;
    info.bmiHeader.biHeight = client.cy;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_surface.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    *fresh = m_surface.IsValid();
    return m_surface.IsValid();
}

void CLayerWindowBase::Render(HDC dc) {
    RECT client = {};
    GetClientRect(Handle(), &client);
    SIZE size;
    if (m_background.IsValid() &&
        (!BitmapSize(m_background.Get(), &size) || size.cx != client.right || size.cy != client.bottom))
        m_background.Reset();
    if (!m_background.IsValid()) {
        m_background.Reset(CreateCompatibleBitmap(dc, client.right, client.bottom));
        m_backgroundStale = TRUE;
    }
    if (m_background.IsValid()) {
        ScopedMemoryDc memory(CreateCompatibleDC(dc));
        ScopedSelectObject selection(memory.Get(), m_background.Get());
        if (m_backgroundStale) {
            int saved = SaveDC(memory.Get());
            DrawLayerBackground(memory.Get(), client);
            RestoreDC(memory.Get(), saved);
            m_backgroundStale = FALSE;
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    }
    OnLayerPrePaint(dc, client);
    DrawLayerControls(dc, client);
    OnLayerPostPaint(dc, client);
    DrawFocusMark(dc);
}

void CLayerWindowBase::OnPaint(HDC target) {
    SetTextAntialias(IsLayered() && m_antialiasText);
    const RECT staleMark = StaleFocusMark();
    if (!target && !IsRectEmpty(&staleMark)) InvalidateRect(Handle(), &staleMark, FALSE);
    PAINTSTRUCT ps = {};
    HDC dc = target ? target : BeginPaint(Handle(), &ps);
    bool fresh = false;
    if (dc && EnsureSurface(&fresh)) {
        SurfaceDC surface(m_surface);
        SIZE client = ClientSize(Handle());
        // Only the damaged part is rendered again; a new surface holds nothing and is rendered whole.
        if (!target && !fresh)
            IntersectClipRect(surface.Get(), ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
        Render(surface.Get());
        SelectClipRgn(surface.Get(), nullptr);
        BitBlt(dc, 0, 0, client.cx, client.cy, surface.Get(), 0, 0, SRCCOPY);
    }
    if (!target) EndPaint(Handle(), &ps);
}

void CLayerWindowBase::OnPrintClient(HDC target) {
    if (!target) return;
    SIZE size;
    SIZE client = ClientSize(Handle());
    // The back buffer as it is; a window never painted yet is rendered first.
    if (!m_surface.IsValid() || !BitmapSize(m_surface.Get(), &size) || size.cx != client.cx || size.cy != client.cy) {
        OnPaint(target);
        return;
    }
    SurfaceDC surface(m_surface);
    BitBlt(target, 0, 0, client.cx, client.cy, surface.Get(), 0, 0, SRCCOPY);
}

void CLayerWindowBase::OnLayerInvalidate() {
    if (!m_repaint.pending) return;  // served already, or a message this window never asked for
    RECT asked = m_repaint.rect;
    RECT* rect = m_repaint.whole ? nullptr : &asked;
    m_repaint = PendingRepaint();
    const RECT staleMark = StaleFocusMark();
    if (rect && !IsRectEmpty(&staleMark)) UnionRect(rect, rect, &staleMark);
    if (!IsLayered()) {
        SetTextAntialias(FALSE);
        InvalidateRect(Handle(), rect, FALSE);
        return;
    }
    SetTextAntialias(m_antialiasText);
    bool fresh = false;
    if (!EnsureSurface(&fresh)) return;
    SurfaceDC surface(m_surface);
    // A new surface holds nothing yet: it is rendered whole whatever the request named.
    if (rect && !fresh) {
        HRGN clip = CreateRectRgnIndirect(rect);
        SelectClipRgn(surface.Get(), clip);
        Render(surface.Get());
        SelectClipRgn(surface.Get(), nullptr);
        DeleteObject(clip);
    } else {
        Render(surface.Get());
    }
    RECT window = {};
    GetWindowRect(Handle(), &window);
    POINT position = {window.left, window.top};
    SIZE size = {window.right - window.left, window.bottom - window.top};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(m_constantAlpha), AC_SRC_ALPHA};
    PushLayer(Handle(), surface.Screen(), position, size, surface.Get(), source, blend,
              (rect && !fresh) ? rect : nullptr);
}

void CLayerWindowBase::DrawLayerBackground(HDC hdc, const RECT& client) {
    FillRectAlpha(hdc, client, RGB(0, 255, 0), 254);
}

void CLayerWindowBase::DrawLayerControls(HDC hdc, const RECT&) { m_root->Draw(hdc); }

void CLayerWindowBase::TrackLayerMouse() {
    TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, Handle(), HOVER_DEFAULT};
    TrackMouseEvent(&track);
}

BOOL CLayerWindowBase::SetLayerTimer(UINT id, UINT ms) {
    auto it = m_timers.find(id);
    if (it != m_timers.end()) {
        ++it->second;  // the running timer is shared; its interval stays
        return TRUE;
    }
    if (!IsAlive() || !SetTimer(Handle(), id, ms, nullptr)) return FALSE;
    m_timers[id] = 1;
    return TRUE;
}

BOOL CLayerWindowBase::KillLayerTimer(UINT id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return FALSE;
    if (IsAlive()) KillTimer(Handle(), id);
    m_timers.erase(it);
    return TRUE;
}

BOOL CLayerWindowBase::PostLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(Handle(), msg, wParam, lParam);
}

LRESULT CLayerWindowBase::SendLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(Handle(), msg, wParam, lParam);
}

// Every render pushes the whole surface to the screen, which costs as much as a large part of the
// render itself: requests made before the repaint join it in place, so a new window, asked for its
// picture at WM_CREATE and again at WM_SIZE, is rendered and pushed once. Only the first request posts.
void CLayerWindowBase::InvalidateLayer(const RECT* rect, BOOL redrawBackground) {
    // A pending request for the background is kept until the paint that serves it.
    if (redrawBackground) m_backgroundStale = TRUE;
    if (!IsAlive()) return;
    if (!rect)
        m_repaint.whole = true;
    else if (!m_repaint.pending)
        m_repaint.rect = *rect;
    else
        UnionRect(&m_repaint.rect, &m_repaint.rect, rect);
    if (m_repaint.pending) return;
    m_repaint.pending = PostMessageW(Handle(), WM_LAYER_INVALIDATE, 0, 0) != FALSE;
    if (!m_repaint.pending) m_repaint = PendingRepaint();
}

void CLayerWindowBase::OnAccessibleEvent(DWORD event, ILayerControl* control) {
    if (IsAlive()) m_accessible.ControlChanged(this, event, control);
}

int CLayerWindowBase::AccessibleChildId(ILayerControl* control) {
    return LayerAccessibility::ChildId(Handle(), m_root.get(), control);
}

void CLayerWindowBase::RelayToTooltip(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_tooltip) return;
    MSG relayed = {Handle(), msg, wParam, lParam, 0, {0, 0}};
    SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool CLayerWindowBase::MakeTooltip() {
    if (m_tooltip) return true;
    if (!IsAlive()) return false;
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!m_tooltip) return false;
    SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 300);
    SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    return true;
}

void CLayerWindowBase::FillToolInfo(void* raw) {
    auto* info = static_cast<TOOLINFOW*>(raw);
    // The full record is known to every common-controls version this program meets (Vista and later).
    info->cbSize = sizeof(TOOLINFOW);
    info->uFlags = TTF_IDISHWND;
    info->hwnd = GetParent(Handle());
    info->uId = reinterpret_cast<UINT_PTR>(Handle());
    info->hinst = GetModuleHandleW(nullptr);
}

void CLayerWindowBase::ShowTooltip(BOOL show, const std::wstring& text) {
    if (!MakeTooltip()) return;
    TOOLINFOW info = {};
    FillToolInfo(&info);
    if (!show) {
        SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        m_tooltipText.clear();
        return;
    }
    if (text == m_tooltipText) return;
    m_tooltipText = text;
    SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    info.lpszText = const_cast<wchar_t*>(m_tooltipText.c_str());
    SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}
