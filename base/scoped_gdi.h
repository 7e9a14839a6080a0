#pragma once
#include <windows.h>

#include <utility>

#include "base/scoped.h"

// Move-only owners of GDI objects and device contexts, beside the kernel-handle owners of scoped.h.
// An object is deleted only after it left every DC it was selected into: declare the selection after
// the DC and the object, so that it is undone first.

template <typename GdiHandle>
struct GdiObjectTraits {
    using Handle = GdiHandle;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DeleteObject(h); }
};
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::DeleteDC(h); }
};

using ScopedBitmap = ScopedHandleT<GdiObjectTraits<HBITMAP>>;
using ScopedFont = ScopedHandleT<GdiObjectTraits<HFONT>>;
using ScopedPen = ScopedHandleT<GdiObjectTraits<HPEN>>;
using ScopedBrush = ScopedHandleT<GdiObjectTraits<HBRUSH>>;
using ScopedRegion = ScopedHandleT<GdiObjectTraits<HRGN>>;
// A DC made by CreateCompatibleDC.
using ScopedMemoryDc = ScopedHandleT<MemoryDcTraits>;

// A window's (or, for null, the screen's) DC from GetDC, given back with ReleaseDC.
class ScopedWindowDc {
public:
    explicit ScopedWindowDc(HWND hwnd) : m_hwnd(hwnd), m_dc(::GetDC(hwnd)) {}
    ~ScopedWindowDc() {
        if (m_dc) ::ReleaseDC(m_hwnd, m_dc);
    }
    ScopedWindowDc(const ScopedWindowDc&) = delete;
    ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;

    HDC Get() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// Selects an object into a DC and puts the DC's previous object back when it goes. Nothing happens
// when either is null or the selection fails.
class ScopedSelectObject {
public:
    ScopedSelectObject() = default;
    ScopedSelectObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_previous(dc && object ? ::SelectObject(dc, object) : nullptr) {}
    ~ScopedSelectObject() { Undo(); }
    ScopedSelectObject(ScopedSelectObject&& other) noexcept
        : m_dc(std::exchange(other.m_dc, nullptr)), m_previous(std::exchange(other.m_previous, nullptr)) {}
    ScopedSelectObject& operator=(ScopedSelectObject&& other) noexcept {
        if (this != &other) {
            Undo();
            m_dc = std::exchange(other.m_dc, nullptr);
            m_previous = std::exchange(other.m_previous, nullptr);
        }
        return *this;
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

    bool Selected() const { return m_previous != nullptr && m_previous != HGDI_ERROR; }
    // Puts the previous object back now (before the selected object or the DC goes).
    void Undo() {
        if (Selected()) ::SelectObject(m_dc, m_previous);
        m_dc = nullptr;
        m_previous = nullptr;
    }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};
