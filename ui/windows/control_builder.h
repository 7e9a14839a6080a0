#pragma once
#include <windows.h>

#include <string>

#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_group.h"
#include "ui/toolkit/layer_picture.h"
#include "ui/toolkit/layer_progress.h"

// Builds the wizard windows' controls from their tables: each control is created for the host window,
// given its skin picture, font and text, and adopted by `parent` (the root view or a group), which owns it.
// Rectangles are in 96-DPI pixels; controls, pictures and fonts are made for the host window's DPI.
class CControlBuilder {
public:
    CControlBuilder(ILayerWindow* host, CLayerControlGroup* parent) : m_host(host), m_parent(parent) {}

    // A picture at its own size (nine-grid when `centre` is given) over the rectangle.
    CLayerImageCtrl* Picture(int id, const RECT& rect, int imageId, const RECT* centre = nullptr);
    CLayerLabelCtrl* Label(int id, const RECT& rect, const std::wstring& text, COLORREF color, int fontId, int flags);
    // `imageId` -1: a button of text only.
    CLayerButtonCtrl* Button(int id, const RECT& rect, int imageId, const std::wstring& text = L"", COLORREF color = 0,
                             int fontId = -1);
    CLayerCheckboxCtrl* Checkbox(int id, const RECT& rect, int imageId, const std::wstring& text, COLORREF color,
                                 int fontId, BOOL checked);
    CLayerProgress* Progress(int id, const RECT& rect, int backgroundId, int barId);
    CLayerControlGroup* Group(int id, const RECT& rect);

    // x, y, width, height as the windows' tables give them.
    static RECT At(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

private:
    template <typename T>
    T* Adopt(T* control, int id, const RECT& rect);

    ILayerWindow* m_host;
    CLayerControlGroup* m_parent;
};
