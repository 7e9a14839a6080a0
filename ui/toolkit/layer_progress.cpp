#include "ui/toolkit/layer_progress.h"

#include <oleacc.h>

#include <algorithm>

#include "ui/toolkit/image.h"
#include "ui/toolkit/skin_resources.h"

namespace {
double Fraction(unsigned long long pos, unsigned long long range) {
    double fraction = double(std::min(pos, range)) / double(range);
    return std::max(fraction, 0.01);
}
}  // namespace

void CLayerProgress::SetImages(CImage* background, CImage* bar) {
    m_background = background;
    m_bar = bar;
}

void CLayerProgress::SetColors(COLORREF background, COLORREF bar) {
    m_backgroundColor = background;
    m_barColor = bar;
}

void CLayerProgress::SetRange(unsigned long long range, BOOL redraw) {
    if (m_range == range) return;
    m_range = range;
    if (redraw) Invalidate(nullptr);
}

void CLayerProgress::SetPos(unsigned long long pos, BOOL redraw) {
    if (m_pos == pos) return;
    m_pos = pos;
    if (redraw) Invalidate(nullptr);
    RaiseAccessibleEvent(EVENT_OBJECT_VALUECHANGE);
}

long CLayerProgress::GetAccessibleRole() { return ROLE_SYSTEM_PROGRESSBAR; }

std::wstring CLayerProgress::GetAccessibleValue() {
    int percent = m_range == 0 ? 0 : static_cast<int>(double(std::min(m_pos, m_range)) * 100.0 / double(m_range));
    return std::to_wstring(percent) + L"%";
}

void CLayerProgress::OnDpiChanged(UINT dpi) {
    if (CSkinResources* skin = CSkinResources::Instance()) {
        m_background = skin->ImageAtDpi(m_background, dpi);
        m_bar = skin->ImageAtDpi(m_bar, dpi);
    }
    CLayerControlBase::OnDpiChanged(dpi);
}

int CLayerProgress::BarWidth(int width, unsigned long long pos, unsigned long long range) {
    if (range == 0 || pos == 0) return 0;
    return static_cast<int>(width * Fraction(pos, range));
}

void CLayerProgress::Draw(HDC hdc) {
    if (m_background)
        DrawImageStretchH(hdc, m_background, m_rect);
    else
        FillRectAlpha(hdc, m_rect, m_backgroundColor == kNoColor ? RGB(255, 255, 255) : m_backgroundColor, 254);
    int barWidth = BarWidth(m_rect.right - m_rect.left, m_pos, m_range);
    if (barWidth == 0) return;
    RECT bar = m_rect;
    bar.right = m_rect.left + barWidth;
    if (m_bar)
        DrawImageStretchH(hdc, m_bar, bar);
    else if (m_barColor != kNoColor)
        FillRectAlpha(hdc, bar, m_barColor, 254);
}

void CLayerProgressSpecial::Start(BOOL run) {
    if (run) {
        if (m_running || m_pos >= m_range) return;
        m_running = TRUE;
        m_bouncing = false;
        m_highlight = m_pos;
        StartTimer(kTickMs);
        Invalidate(nullptr);
    } else if (m_running) {
        m_running = FALSE;
        StopTimer();
        Invalidate(nullptr);
    }
}

void CLayerProgressSpecial::SetPos(unsigned long long pos, BOOL redraw) {
    CLayerProgress::SetPos(pos, redraw);
    if (m_highlight < m_pos) m_highlight = m_pos;
    if (m_pos >= m_range) Start(FALSE);
}

void CLayerProgressSpecial::OnTimer(UINT) {
    if (!m_running || m_range == 0) return;
    if (m_highlight >= m_range) {
        // At the end the highlight blinks between the real position and the end.
        m_highlight = m_pos;
        m_bouncing = true;
    } else if (m_bouncing) {
        m_highlight = m_range;
    } else {
        unsigned long long step = Fraction(m_pos, m_range) > 0.9 ? 1 : m_range / 50;
        m_highlight = std::min(m_highlight + std::max(step, 1ull), m_range);
    }
    Invalidate(nullptr);
}

void CLayerProgressSpecial::Draw(HDC hdc) {
    CLayerProgress::Draw(hdc);
    if (!m_running || m_range == 0 || m_highlight == 0) return;
    // The highlight runs ahead of the bar, so the bar itself stays visible.
    int width = m_rect.right - m_rect.left;
    RECT lit = m_rect;
    lit.left = m_rect.left + BarWidth(width, m_pos, m_range);
    lit.right = m_rect.left + BarWidth(width, m_highlight, m_range);
    if (lit.right > lit.left) FillRectAlpha(hdc, lit, m_highlightColor, 254);
}
