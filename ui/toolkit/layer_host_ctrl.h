#pragma once
#include "ui/toolkit/layer_picture.h"

// Hosts a native child window (an edit box) at the control's place in the window, showing and hiding it
// with the control, its groups and their pages. It never destroys the window.
class CLayerCtrl : public CLayerControlBase {
public:
    CLayerCtrl() : CLayerControlBase(kKindHost) {}

    // Takes the window and moves it to the control's window rectangle.
    void Attach(HWND hwnd);
    // Forgets the window and returns it.
    HWND Detach();
    HWND Hosted() const { return m_hosted; }

    void SetImage(CImage* image) { m_image = image; }
    void SetNineGrid(const RECT& centre) { m_layout.mode = 1, m_layout.centre = centre; }

    void SetVisible(BOOL visible, BOOL redraw) override;
    // Shows (1) or hides (0) the hosted window.
    void SetEnabled(BOOL enabled, BOOL redraw) override;
    void OnRectChanged(int left, int top, int right, int bottom) override;
    void Draw(HDC hdc) override;

    // Called by the groups above when their visibility or page changes.
    void ShowHosted(bool show);

private:
    void MoveHosted();

    HWND m_hosted = nullptr;
    CImage* m_image = nullptr;
    PictureLayout m_layout;
};
