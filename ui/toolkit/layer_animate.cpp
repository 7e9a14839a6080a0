#include "ui/toolkit/layer_animate.h"

#include <algorithm>

#include "ui/toolkit/image.h"

void CLayerAnimateCtrl::SetFrames(CImage* strip, UINT intervalMs, BOOL loop) {
    m_strip = strip;
    m_frames = strip ? std::max(strip->GetFrameCount(), 1) : 0;
    m_interval = std::min<UINT>(std::max<UINT>(intervalMs, 20), 30000);
    m_loop = loop;
}

void CLayerAnimateCtrl::Play() {
    if (m_playing) return;
    m_playing = TRUE;
    m_frame = 0;
    StartTimer(m_interval);
    Invalidate(nullptr);
}

void CLayerAnimateCtrl::Stop() {
    m_frame = 0;
    if (m_playing) {
        m_playing = FALSE;
        StopTimer();
    }
    Invalidate(nullptr);
}

void CLayerAnimateCtrl::OnTimer(UINT) {
    if (!m_playing || m_frames == 0) return;
    if (++m_frame >= m_frames) {
        m_frame = 0;
        if (!m_loop) {
            m_playing = FALSE;
            StopTimer();
            if (m_host) m_host->PostLayerMessage(WM_LAYER_ANIMATIONEND, static_cast<WPARAM>(m_id), 0);
        }
    }
    Invalidate(nullptr);
}

void CLayerAnimateCtrl::Draw(HDC hdc) {
    int cx = m_rect.right - m_rect.left, cy = m_rect.bottom - m_rect.top;
    if (!m_playing && m_still) {
        m_still->Draw(hdc, m_rect.left, m_rect.top, cx, cy, 0);
        return;
    }
    if (!m_strip) return;
    int frame = m_reverse ? m_frames - 1 - m_frame : m_frame;
    m_strip->Draw(hdc, m_rect.left, m_rect.top, cx, cy, frame);
}

void CLayerAnimateCtrl::OnLButtonUp(UINT, int, int, BOOL&) { PostCommand(); }
