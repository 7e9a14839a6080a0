#pragma once
#include "ui/toolkit/layer_control.h"

class CImage;

// A progress bar: a background (picture stretched horizontally, or a colour) and a bar of
// position / range of the width (at least 1 %, at most all of it; none at position 0 or range 0).
class CLayerProgress : public CLayerControlBase {
public:
    CLayerProgress() : CLayerControlBase(kKindProgress) {}

    void SetImages(CImage* background, CImage* bar);
    void SetColors(COLORREF background, COLORREF bar);
    void SetRange(unsigned long long range, BOOL redraw);
    unsigned long long GetRange() const { return m_range; }
    virtual void SetPos(unsigned long long pos, BOOL redraw);
    unsigned long long GetPos() const { return m_pos; }

    void Draw(HDC hdc) override;
    long GetAccessibleRole() override;
    // The position as a whole percentage of the range, "42%".
    std::wstring GetAccessibleValue() override;
    void OnDpiChanged(UINT dpi) override;

    // Width of the bar in a control `width` pixels wide.
    static int BarWidth(int width, unsigned long long pos, unsigned long long range);

protected:
    CImage* m_background = nullptr;
    COLORREF m_backgroundColor = kNoColor;
    CImage* m_bar = nullptr;
    COLORREF m_barColor = kNoColor;
    unsigned long long m_range = 100;
    unsigned long long m_pos = 0;
};

// A progress bar with a running highlight ahead of the bar while it waits for the next position.
class CLayerProgressSpecial : public CLayerProgress {
public:
    void Start(BOOL run);
    BOOL IsRunning() const { return m_running; }
    void SetHighlightColor(COLORREF color) { m_highlightColor = color; }
    unsigned long long GetHighlight() const { return m_highlight; }

    void SetPos(unsigned long long pos, BOOL redraw) override;
    void OnTimer(UINT id) override;
    void Draw(HDC hdc) override;

    static constexpr UINT kTickMs = 200;

private:
    BOOL m_running = FALSE;
    bool m_bouncing = false;
    unsigned long long m_highlight = 0;
    COLORREF m_highlightColor = RGB(0x8C, 0xC8, 0xFF);
};
