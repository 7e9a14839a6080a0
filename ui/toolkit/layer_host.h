#pragma once
#include <windows.h>

#include <string>

// Private messages of the toolkit's windows.
constexpr UINT WM_LAYER_INVALIDATE =
    0x3400;  // lParam: heap RECT* (client coordinates) or 0 for all; freed by the handler
constexpr UINT WM_LAYER_CAPTIONPRESS = 0x3401;  // wParam 0 left, 1 right button went down on a dragging area
constexpr UINT WM_LAYER_ANIMATIONEND = 0x3402;  // wParam the id of an animation that stopped at its last frame
// Sent by a native child (an edit box) to its toolkit window for the keys the window handles: wParam the
// virtual key (VK_TAB, VK_ESCAPE), lParam the child's window.
constexpr UINT WM_LAYER_KEYNAV = 0x3403;
// Sent to a toolkit window that the keyboard focus enters from its focus chain: wParam 0 at its first
// focus stop (Tab), 1 at its last (Shift+Tab).
constexpr UINT WM_LAYER_FOCUSENTER = 0x3404;

class ILayerControl;

// The face of a toolkit window that its controls see: repaint, commands, timers, tooltip.
class ILayerWindow {
public:
    virtual BOOL GetShowFrames() = 0;
    virtual void SetShowFrames(BOOL show) = 0;
    virtual HWND GetHWND() = 0;
    virtual void ShowTooltip(BOOL show, const std::wstring& text) = 0;
    // Reference-counted per id: a second set of a running id only counts; returns 1 on success.
    virtual BOOL SetLayerTimer(UINT id, UINT ms) = 0;
    // Stops the id whatever its count; 1 when the id was running.
    virtual BOOL KillLayerTimer(UINT id) = 0;
    virtual BOOL PostLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual LRESULT SendLayerMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Takes ownership of `heapRect` (allocated with new; null: the whole window). The repaint is posted.
    virtual void InvalidateLayer(RECT* heapRect, BOOL redrawBackground) = 0;
    // A control's state or value changed (a WinEvent such as EVENT_OBJECT_STATECHANGE): the window tells
    // its screen-reader clients. Hosts without an accessible object ignore it.
    virtual void OnAccessibleEvent(DWORD event, ILayerControl* control) {}
    // The DPI the window is shown at; its controls' rectangles, pictures and fonts are made for it.
    virtual UINT GetDpi() { return 96; }

protected:
    ~ILayerWindow() = default;
};
