#pragma once
#include <windows.h>

#include <string>

// Private messages of the toolkit's windows.
// A bare wake-up for the repaint that InvalidateLayer keeps pending in the window itself; one that finds
// nothing pending (another program's) is ignored.
constexpr UINT WM_LAYER_INVALIDATE = 0x3400;
constexpr UINT WM_LAYER_CAPTIONPRESS = 0x3401;  // wParam 0 left, 1 right button went down on a dragging area
constexpr UINT WM_LAYER_ANIMATIONEND = 0x3402;  // wParam the id of an animation that stopped at its last frame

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
    // Asks for a repaint of `rect` (client coordinates; null: the whole window). Requests made before the
    // repaint merge into one; the repaint is posted, never drawn inside the request.
    virtual void InvalidateLayer(const RECT* rect, BOOL redrawBackground) = 0;
    // A control's state or value changed (a WinEvent such as EVENT_OBJECT_STATECHANGE): the window tells
    // its screen-reader clients. Hosts without an accessible object ignore it.
    virtual void OnAccessibleEvent(DWORD event, ILayerControl* control) {}
    // The DPI the window is shown at; its controls' rectangles, pictures and fonts are made for it.
    virtual UINT GetDpi() { return 96; }

protected:
    ~ILayerWindow() = default;
};
