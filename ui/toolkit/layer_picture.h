#pragma once
#include <memory>
#include <string>

#include "ui/toolkit/layer_control.h"

class CImage;

// A text label (vertically centred, left-aligned, one line by default); clickable when asked to be.
class CLayerLabelCtrl : public CLayerControlBase {
public:
    CLayerLabelCtrl() : CLayerControlBase(kKindLabel) { m_textFlags = TextFlags::kLabelDefault; }
    void Draw(HDC hdc) override;
    void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) override;
    long GetAccessibleRole() override;
};

// How a control with a picture draws it: 0 the whole picture at its own size centred in the rectangle,
// 1 a nine-grid over the rectangle, `centre` in the picture's 96-DPI pixels (scaled to `dpi` to draw).
struct PictureLayout {
    int mode = 0;
    RECT centre = {};
    void Draw(HDC hdc, const CImage* image, const RECT& rect, UINT dpi) const;
};

// A picture (shared from the skin, or loaded from a file and then owned), optionally with a text.
class CLayerImageCtrl : public CLayerControlBase {
public:
    CLayerImageCtrl();
    ~CLayerImageCtrl() override;

    // With layout flag kLayoutSizeToImage the control takes the picture's size.
    void SetImage(CImage* image, BOOL redraw);
    CImage* GetImage() const { return m_image; }
    // Loads a picture of its own from a file; true when it decoded.
    bool LoadImageFile(const std::wstring& path, BOOL redraw);
    void SetNineGrid(const RECT& centre);

    void Draw(HDC hdc) override;
    void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) override;
    long GetAccessibleRole() override;
    void OnDpiChanged(UINT dpi) override;

private:
    PictureLayout m_layout;
    CImage* m_image = nullptr;
    std::unique_ptr<CImage> m_ownImage;
};
