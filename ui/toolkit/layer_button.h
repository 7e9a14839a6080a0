#pragma once
#include "ui/toolkit/layer_control.h"

class CImage;

// A push button drawn from a strip of state frames (normal, hover, pressed; disabled asks for frame 3,
// which a three-frame strip draws as frame 0). A click posts WM_COMMAND with the id.
class CLayerButtonCtrl : public CLayerControlBase {
public:
    CLayerButtonCtrl() : CLayerButtonCtrl(kKindButton) {}

    void SetImage(CImage* strip) { m_strip = strip; }
    CImage* GetImage() const { return m_strip; }

    void Draw(HDC hdc) override;
    void OnMouseEnter(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, int x, int y, BOOL& handled) override;
    // Completes the click wherever the cursor is: the root view gives the release to the pressed control.
    void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) override;
    // A decorative button is a graphic without action.
    long GetAccessibleRole() override;
    std::wstring GetDefaultAction() override;
    BOOL DoDefaultAction() override;
    void OnDpiChanged(UINT dpi) override;

protected:
    explicit CLayerButtonCtrl(int kind) : CLayerControlBase(kind) { m_dragThrough = FALSE; }
    void SetHovered(BOOL hovered);

    CImage* m_strip = nullptr;
};

// A check box drawn from an eight-frame strip (four states unchecked, then four checked) with its text
// 5 pixels right of the mark. A click toggles (when toggle-on-click is set) before the command is posted.
class CLayerCheckboxCtrl : public CLayerButtonCtrl {
public:
    CLayerCheckboxCtrl() : CLayerButtonCtrl(kKindCheckbox) { m_textFlags = TextFlags::kLabelDefault; }

    void SetCheck(BOOL checked, BOOL redraw);
    BOOL GetCheck() const { return m_checked; }
    void SetToggleOnClick(BOOL toggle) { m_toggleOnClick = toggle; }
    // One of a group of which exactly one is chosen: reads as a radio button, and a click chooses it
    // (never unchooses it) and unchooses the radio buttons beside it (of the same parent).
    void SetRadio(BOOL radio) { m_radio = radio; }
    BOOL IsRadio() const { return m_radio; }

    void Draw(HDC hdc) override;
    void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) override;
    long GetAccessibleRole() override;
    long GetAccessibleState() override;
    std::wstring GetDefaultAction() override;
    // What a click does: the toggle (when on) and the command.
    BOOL DoDefaultAction() override;

private:
    // What a click does to the mark before the command: a radio button is chosen, a check box toggles
    // (when toggle-on-click is set).
    void Toggle();

    BOOL m_checked = FALSE;
    BOOL m_toggleOnClick = TRUE;
    BOOL m_radio = FALSE;
};

// A button with one icon per state (a missing state icon falls back to the normal one) and one text
// colour per state; the text starts 3 pixels right of the icon.
class CLayerIconButtonCtrl : public CLayerButtonCtrl {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    CLayerIconButtonCtrl() : CLayerButtonCtrl(kKindButton) { m_textFlags = TextFlags::kLabelDefault; }

    void SetIcon(int state, CImage* icon);
    void SetIconOffset(int dx, int dy) { m_iconDx = dx, m_iconDy = dy; }
    void SetStateTextColor(int state, COLORREF color);

    void Draw(HDC hdc) override;

private:
    CImage* m_icons[4] = {};
    COLORREF m_colors[4] = {kNoColor, kNoColor, kNoColor, kNoColor};
    int m_iconDx = 0;
    int m_iconDy = 0;
};
