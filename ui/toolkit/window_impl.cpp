#include "ui/toolkit/window_impl.h"

#include <stdio.h>

namespace {
// The object whose window this thread is creating: bound on the first message the window receives
// (which may come before WM_NCCREATE), so no message of its life misses the object.
thread_local CWindowImplBase* t_creating = nullptr;

// Nested creations (a window creating its child windows in WM_CREATE) restore the outer object.
struct CreatingScope {
    explicit CreatingScope(CWindowImplBase* self) : previous(t_creating) { t_creating = self; }
    ~CreatingScope() { t_creating = previous; }
    CWindowImplBase* previous;
};
}  // namespace

CWindowImplBase::~CWindowImplBase() {
    // The object goes first: unbind it so no late message reaches a destroyed object.
    if (m_hwnd && IsWindow(m_hwnd)) SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
}

HWND CWindowImplBase::Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {sizeof(wc)};
    if (!GetClassInfoExW(instance, className, &wc)) {
        wc = {sizeof(wc)};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = className;
        if (!RegisterClassExW(&wc)) return nullptr;
    }
    m_baseProc = nullptr;
    CreatingScope creating(this);
    return CreateWindowExW(exStyle, className, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           parent, nullptr, instance, this);
}

const wchar_t* CWindowImplBase::RegisterClassRecord(WindowClassRecord& record) {
    if (record.atom) return record.name;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (record.fixedName)
        lstrcpynW(record.name, record.fixedName, ARRAYSIZE(record.name));
    else
        _snwprintf(record.name, ARRAYSIZE(record.name) - 1, L"ATL:%p", static_cast<void*>(&record));

    WNDCLASSEXW wc = {sizeof(wc)};
    if (record.baseClass) {
        // A superclass: the system class's attributes under our name and procedure.
        if (!GetClassInfoExW(nullptr, record.baseClass, &wc)) return nullptr;
        record.baseProc = wc.lpfnWndProc;
        wc.cbSize = sizeof(wc);
    } else {
        wc.style = CS_DBLCLKS;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    }
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = record.name;
    record.atom = RegisterClassExW(&wc);
    if (!record.atom) {
        // Registered already under this fixed name (by an earlier record): that class serves.
        WNDCLASSEXW existing = {sizeof(existing)};
        record.atom = static_cast<ATOM>(GetClassInfoExW(instance, record.name, &existing));
        if (!record.atom) return nullptr;
    }
    return record.name;
}

HWND CWindowImplBase::CreateWithClass(WindowClassRecord& record, DWORD style, DWORD exStyle, HWND parent,
                                      const RECT* rect, UINT_PTR id, const wchar_t* title) {
    const wchar_t* name = RegisterClassRecord(record);
    if (!name) return nullptr;
    m_baseProc = record.baseProc;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
    if (rect) {
        x = rect->left;
        y = rect->top;
        cx = rect->right - rect->left;
        cy = rect->bottom - rect->top;
    }
    CreatingScope creating(this);
    return CreateWindowExW(exStyle, name, title ? title : L"", style, x, y, cx, cy, parent, reinterpret_cast<HMENU>(id),
                           GetModuleHandleW(nullptr), this);
}

CWindowImplBase* CWindowImplBase::FromHandle(HWND hwnd) {
    if (!hwnd || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) return nullptr;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != WindowProc) return nullptr;
    return reinterpret_cast<CWindowImplBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CWindowImplBase::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_baseProc) return CallWindowProcW(m_baseProc, m_hwnd, msg, wParam, lParam);
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK CWindowImplBase::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CWindowImplBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self && t_creating && !t_creating->m_hwnd) {
        self = t_creating;
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    bool handled = self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
    if (!handled) result = self->DefaultProc(msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
        self->OnFinalMessage();
    }
    return result;
}
