#pragma once
#include <windows.h>

// Registration record of one window class: either a fixed name, or a generated "ATL:%p" name (the
// record's address) and, for a superclass, the system class it extends and that class's procedure.
struct WindowClassRecord {
    const wchar_t* fixedName = nullptr;
    const wchar_t* baseClass = nullptr;  // system class to extend ("EDIT"), or null for a plain class
    WNDPROC baseProc = nullptr;          // filled at registration of a superclass
    ATOM atom = 0;
    wchar_t name[32] = {};
};

// A small window-class wrapper: one class per window type, a trampoline that binds the object on the
// first message of its window, and one virtual message handler per window that says whether it handled
// the message. Derived windows chain to their base's handler for what they do not handle themselves.
class CWindowImplBase {
public:
    CWindowImplBase() = default;
    virtual ~CWindowImplBase();
    CWindowImplBase(const CWindowImplBase&) = delete;
    CWindowImplBase& operator=(const CWindowImplBase&) = delete;

    // Registers `className` once and creates the window with the default rectangle; null on failure.
    HWND Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent = nullptr);
    // Registers the record's class once and creates the window. `rect` null: the default rectangle
    // (CW_USEDEFAULT); `id` becomes the menu handle of a child window.
    HWND CreateWithClass(WindowClassRecord& record, DWORD style, DWORD exStyle, HWND parent, const RECT* rect,
                         UINT_PTR id = 0, const wchar_t* title = L"");
    HWND Handle() const { return m_hwnd; }
    // The object of `hwnd` when it is a window of this wrapper on the calling thread, else null. Windows
    // of one thread reach each other through it, by calls rather than by messages another program could
    // forge.
    static CWindowImplBase* FromHandle(HWND hwnd);
    bool IsAlive() const { return m_hwnd && IsWindow(m_hwnd); }

    // The name under which the record's class is registered; registers it on first use (null on failure).
    static const wchar_t* RegisterClassRecord(WindowClassRecord& record);

protected:
    // True when the message was handled; `result` is then returned from the window procedure.
    virtual bool ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    // Called after WM_NCDESTROY, when the handle is already gone.
    virtual void OnFinalMessage() {}
    // What an unhandled message gets: the extended system class's procedure, or DefWindowProcW.
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
    WNDPROC m_baseProc = nullptr;
};

// Gives each derived class its own registration record (and so its own generated class name).
template <typename T>
class CWindowImplT : public CWindowImplBase {
protected:
    static WindowClassRecord& ClassRecord() {
        static WindowClassRecord record;
        return record;
    }
};
