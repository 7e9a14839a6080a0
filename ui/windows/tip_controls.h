#pragma once
#include <windows.h>

#include <string>

#include "ui/toolkit/layer_button.h"
#include "ui/toolkit/layer_group.h"
#include "ui/toolkit/layer_picture.h"

class CLayerWindowBase;
class CEditEx;

// Builders for the controls of the tip windows and their forms. Each makes the control on `window`,
// adds it to `parent` and returns it. Coordinates are x, y, width, height in the parent's coordinates.
namespace TipControls {

// Ids of the decorative controls: one counter for every tip window of the process, from 5000 up.
constexpr int kFirstDecorativeId = 5000;
int NextDecorativeId();

CLayerControlGroup* AddGroup(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                             COLORREF background);
CLayerImageCtrl* AddPicture(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                            int pictureId);
// A button with a skin picture (-1: none) and, when `text` is not empty, its text in `color` and `fontId`.
CLayerButtonCtrl* AddButton(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                            int pictureId, const std::wstring& text = std::wstring(), COLORREF color = 0,
                            int fontId = -1);
CLayerLabelCtrl* AddLabel(CLayerWindowBase* window, CLayerControlGroup* parent, int id, int x, int y, int cx, int cy,
                          const std::wstring& text, COLORREF color, int fontId, int textFlags);

// A hidden, empty native edit box of the forms with the default UI font, limited to `maxChars`.
bool CreateFormEdit(CEditEx* edit, HWND parent, const RECT& rect, int maxChars);
// Narrows the edit box to one text line of its font, centred on the middle of `area` (in 96-DPI pixels,
// scaled to the window; its left and right kept): a single-line edit draws its text at its top, and a
// field's frame must stay whole around it.
void CentreEditLine(CEditEx* edit, const RECT& area);
// Shows the edit box without activating its window and gives it the keyboard focus.
void RevealEdit(CEditEx* edit);

}  // namespace TipControls
