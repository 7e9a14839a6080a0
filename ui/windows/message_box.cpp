#include "ui/windows/message_box.h"

#include <windowsx.h>

#include <atomic>

#include "ui/toolkit/dpi.h"
#include "ui/toolkit/skin_table.h"
#include "ui/windows/control_builder.h"
#include "ui/windows/window_place.h"
#include "ui/windows/window_titles.h"

namespace {

std::atomic<bool> g_suppressed{false};

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreyText = 0x888888;
constexpr COLORREF kAccent = 0xE87F1F;  // the skin's blue (#1f7fe8), as the windows' focus mark
constexpr int kMarkGap = 1;
constexpr int kMarkWidth = 2;

struct ButtonPair {
    int primary;  // right, blue
    const wchar_t* primaryText;
    int secondary;  // left, grey
    const wchar_t* secondaryText;
};

// In an OK/Cancel box the prominent button is "取消": leaving is the safe answer.
ButtonPair ButtonsOf(int type) {
    switch (type & 0xF) {
        case MB_OK:
            return {IDOK, L"确定", 0, nullptr};
        case MB_OKCANCEL:
            return {IDCANCEL, L"取消", IDOK, L"确定"};
        case MB_YESNO:
            return {IDYES, L"是", IDNO, L"否"};
        default:
            return {0, nullptr, 0, nullptr};
    }
}

}  // namespace

void SetMessageBoxesSuppressed(bool suppressed) { g_suppressed.store(suppressed); }
bool MessageBoxesSuppressed() { return g_suppressed.load(); }

int ShowMessageBox(const std::wstring& text, UINT type) {
    if (g_suppressed.load()) return -1;
    CMessageBox box(text, type);
    return box.DoModal();
}

CMessageBox::CMessageBox(const std::wstring& text, UINT type)
    : m_root(new CLayerControlRootView), m_type(static_cast<int>(type & 0xF)), m_text(text) {}

CMessageBox::~CMessageBox() { m_root.reset(); }

int CMessageBox::DoModal() {
    INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDialogId), GetActiveWindow(),
                                     &CMessageBox::DialogProc, reinterpret_cast<LPARAM>(this));
    return static_cast<int>(result);
}

INT_PTR CALLBACK CMessageBox::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CMessageBox* self = reinterpret_cast<CMessageBox*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<CMessageBox*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
    }
    return self ? self->HandleMessage(msg, wParam, lParam) : FALSE;
}

INT_PTR CMessageBox::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    const UINT flags = static_cast<UINT>(wParam);
    BOOL handled = FALSE;
    switch (msg) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(m_hwnd, &paint);
            if (m_surfaceDc.IsValid()) BitBlt(dc, 0, 0, m_size.cx, m_size.cy, m_surfaceDc.Get(), 0, 0, SRCCOPY);
            EndPaint(m_hwnd, &paint);
            return TRUE;
        }
        case WM_PRINTCLIENT:
            if (m_surfaceDc.IsValid())
                BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, m_size.cx, m_size.cy, m_surfaceDc.Get(), 0, 0, SRCCOPY);
            return TRUE;
        case WM_ERASEBKGND:
            SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_CLOSE:
            EndDialog(m_hwnd, IDCLOSE);
            return TRUE;
        case WM_NCHITTEST: {
            // Dragged by its background, title and message; buttons stay clickable.
            POINT pt = {x, y};
            ScreenToClient(m_hwnd, &pt);
            ILayerControl* control = m_root->ChildFromPoint(pt.x, pt.y);
            SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, control && !control->IsDragThrough() ? HTCLIENT : HTCAPTION);
            return TRUE;
        }
        case WM_SETCURSOR:
            m_root->OnSetCursor(m_hwnd, LOWORD(lParam), HIWORD(lParam), handled);
            if (!handled) return FALSE;
            SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id != kCloseId && (id <= 0 || (id != m_secondaryResult && id != m_primaryResult))) return FALSE;
            OnCommand(id);
            return TRUE;
        }
        case WM_SHOWWINDOW:
            // The box opens with the focus on its primary button, and readers hear it.
            if (wParam && !m_focus) {
                std::vector<ILayerControl*> order = FocusOrder();
                ILayerControl* primary = m_primaryResult > 0 ? m_root->FindChild(m_primaryResult) : nullptr;
                SetFocusedButton(primary ? primary : order.empty() ? nullptr : order.back());
            }
            return FALSE;
        case WM_ACTIVATE:
            // No child takes the keys: the box itself does whenever it is active.
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(m_hwnd);
            return TRUE;
        case WM_GETDLGCODE:
            // Every key comes to the box itself: it has no child windows for the dialog manager to move among.
            SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
            return TRUE;
        case WM_KEYDOWN:
            return OnKey(static_cast<UINT>(wParam), lParam) ? TRUE : FALSE;
        case WM_MOUSEMOVE:
            m_root->OnMouseMove(flags, x, y);
            if (m_mouseOutside) {
                TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hwnd, HOVER_DEFAULT};
                TrackMouseEvent(&track);
                m_mouseOutside = FALSE;
            }
            return TRUE;
        case WM_LBUTTONDOWN:
            if (m_focusMarked) {  // the mouse is in use: the box looks as it always did
                m_focusMarked = false;
                InvalidateLayer(nullptr, FALSE);
            }
            SetCapture(m_hwnd);
            m_root->OnLButtonDown(flags, x, y, handled);
            return TRUE;
        case WM_LBUTTONUP:
            m_root->OnLButtonUp(flags, x, y, handled);
            ReleaseCapture();
            return TRUE;
        case WM_MOUSEHOVER:
            m_root->OnMouseEnter(flags, x, y);
            return TRUE;
        case WM_MOUSELEAVE:
            if (!m_mouseOutside) {
                m_root->OnMouseLeave();
                m_mouseOutside = TRUE;
            }
            return TRUE;
        case WM_GETOBJECT: {
            LRESULT object = 0;
            if (!m_accessible.AnswerGetObject(this, wParam, lParam, &object)) return FALSE;
            SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, object);
            return TRUE;
        }
        case Dpi::kChangedMessage:
            OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam != CAccessibleHost::kEventTimer) return FALSE;
            m_accessible.OnEventTimer(this);
            return TRUE;
        case WM_DESTROY:
            m_focus = nullptr;
            m_accessible.Disconnect(this);
            m_root->OnDestroy();
            return FALSE;
        default:
            return FALSE;
    }
}

void CMessageBox::OnInitDialog() {
    LONG_PTR exStyle = GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_TOOLWINDOW)) SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
    m_dpi = Dpi::ForWindow(m_hwnd);
    m_size = {Dpi::Scale(kWidth, m_dpi), Dpi::Scale(kHeight, m_dpi)};
    SetWindowPos(m_hwnd, nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOZORDER | SWP_NOMOVE);
    MakeSurface();
    CenterWindowOnOwnerOrWorkArea(m_hwnd);
    // A box must be answered: it comes to the front. A box of start-up has no owner and may stand beside
    // another program's window (the running uninstaller that a second start has just raised): it stays
    // above it.
    if (!GetWindow(m_hwnd, GW_OWNER)) SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(m_hwnd);
    SetWindowTextW(m_hwnd, WindowTitles::kUninstaller);  // what screen readers name the box by
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    m_root->Create(m_hwnd, this, -1, client);
    BuildControls();
    InvalidateLayer(nullptr, TRUE);
}

void CMessageBox::BuildControls() {
    const RECT client = {0, 0, kWidth, kHeight};
    const int right = client.right, bottom = client.bottom;
    CControlBuilder add(this, m_root.get());
    add.Picture(0, client, Skin::kImageDialogBackground);
    add.Label(0, CControlBuilder::At(50, 0, 200, 50), WindowTitles::kUninstaller, kWhite, Skin::kFont17,
              TextFlags::kVCenter);
    add.Label(0, CControlBuilder::At(0, 110, right, 32), m_text, kGreyText, Skin::kFont17, TextFlags::kHCenter);

    ButtonPair buttons = ButtonsOf(m_type);
    m_primaryResult = buttons.primary;
    m_secondaryResult = buttons.secondary;
    if (buttons.primary)
        add.Button(buttons.primary, CControlBuilder::At(right - 126, bottom - 60, 106, 40), Skin::kImageBlueButton,
                   buttons.primaryText, kWhite, Skin::kFont14);
    if (buttons.secondary)
        add.Button(buttons.secondary, CControlBuilder::At(right - 252, bottom - 60, 106, 40), Skin::kImageGreyButton,
                   buttons.secondaryText, kGreyText, Skin::kFont14);
    add.Button(kCloseId, CControlBuilder::At(right - 38, 16, 18, 18), Skin::kImageDialogClose)
        ->SetAccessibleName(L"关闭");
}

// Another monitor's DPI: the controls follow (places, pictures, fonts), the surface is made for the new
// size, and the box takes the rectangle the system suggests (the same logical size under the pointer).
void CMessageBox::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (dpi == 0 || dpi == m_dpi) return;
    m_dpi = dpi;
    m_size = {Dpi::Scale(kWidth, dpi), Dpi::Scale(kHeight, dpi)};
    m_root->OnDpiChanged(dpi);
    MakeSurface();
    SetWindowPos(m_hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateLayer(nullptr, TRUE);
}

BOOL CMessageBox::PostLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(m_hwnd, msg, wParam, lParam);
}

LRESULT CMessageBox::SendLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(m_hwnd, msg, wParam, lParam);
}

// The box is small: every change redraws the whole tree into the surface at once.
void CMessageBox::InvalidateLayer(const RECT*, BOOL) {
    if (!m_surfaceDc.IsValid()) return;
    RECT client = {0, 0, m_size.cx, m_size.cy};
    FillRect(m_surfaceDc.Get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    m_root->Draw(m_surfaceDc.Get());
    if (m_focusMarked && m_focus && m_focus->IsVisible()) {
        // Two pixels one pixel outside the button at 96 DPI: white on the title band, else the skin's blue.
        RECT mark = m_focus->GetRect();
        const int reach = Dpi::Scale(kMarkGap, m_dpi) + Dpi::Scale(kMarkWidth, m_dpi);
        InflateRect(&mark, reach, reach);
        DrawFocusRing(m_surfaceDc.Get(), mark, Dpi::Scale(kMarkWidth, m_dpi),
                      m_focus->GetID() == kCloseId ? kWhite : kAccent);
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CMessageBox::OnCommand(int id) {
    if (id == kCloseId)
        EndDialog(m_hwnd, IDCLOSE);
    else if (m_secondaryResult > 0 && id == m_secondaryResult)
        EndDialog(m_hwnd, m_secondaryResult);
    else if (m_primaryResult > 0 && id == m_primaryResult)
        EndDialog(m_hwnd, m_primaryResult);
}

std::vector<ILayerControl*> CMessageBox::FocusOrder() {
    std::vector<ILayerControl*> order;
    for (int id : {m_secondaryResult, m_primaryResult, static_cast<int>(kCloseId)})
        if (ILayerControl* button = id > 0 ? m_root->FindChild(id) : nullptr) order.push_back(button);
    return order;
}

void CMessageBox::SetFocusedButton(ILayerControl* button) {
    m_focus = button;
    InvalidateLayer(nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hwnd, OBJID_CLIENT,
                   button ? LayerAccessibility::ChildId(m_hwnd, m_root.get(), button) : CHILDID_SELF);
}

bool CMessageBox::OnKey(UINT vk, LPARAM flags) {
    std::vector<ILayerControl*> order = FocusOrder();
    if (order.empty()) return false;
    const bool repeated = (flags & 0x40000000) != 0;
    switch (vk) {
        case VK_TAB: {
            const int count = static_cast<int>(order.size());
            int at = count - 1;
            for (int i = 0; i < count; ++i)
                if (order[static_cast<size_t>(i)] == m_focus) at = i;
            const int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
            m_focusMarked = true;
            SetFocusedButton(order[static_cast<size_t>((at + step) % count)]);
            return true;
        }
        case VK_SPACE:
            if (!m_focus || repeated) return m_focus != nullptr;
            OnCommand(m_focus->GetID());
            return true;
        case VK_RETURN:
            if (repeated) return true;
            if (m_focus)
                OnCommand(m_focus->GetID());
            else if (m_primaryResult > 0)
                OnCommand(m_primaryResult);
            return true;
        case VK_ESCAPE:
            OnCommand(kCloseId);
            return true;
        default:
            return false;
    }
}

void CMessageBox::OnAccessibleEvent(DWORD event, ILayerControl* control) {
    if (m_hwnd && IsWindow(m_hwnd)) m_accessible.ControlChanged(this, event, control);
}

bool CMessageBox::MakeSurface() {
    ReleaseSurface();
    ScopedWindowDc dialogDc(m_hwnd);
    if (!dialogDc.Get()) return false;
    m_surfaceDc.Reset(CreateCompatibleDC(dialogDc.Get()));
    m_surface.Reset(CreateCompatibleBitmap(dialogDc.Get(), m_size.cx, m_size.cy));
    if (!m_surfaceDc.IsValid() || !m_surface.IsValid()) {
        ReleaseSurface();
        return false;
    }
    m_surfaceSelection = ScopedSelectObject(m_surfaceDc.Get(), m_surface.Get());
    return true;
}

void CMessageBox::ReleaseSurface() {
    m_surfaceSelection.Undo();
    m_surfaceDc.Reset();
    m_surface.Reset();
}
