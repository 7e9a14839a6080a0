#pragma once
#include "ui/toolkit/layer_control.h"

class CImage;

// Plays the frames of a picture strip on a control timer; shows a still picture (or frame 0) while
// stopped. A non-looping animation stops after its last frame and posts WM_LAYER_ANIMATIONEND.
class CLayerAnimateCtrl : public CLayerControlBase {
public:
    CLayerAnimateCtrl() : CLayerControlBase(kKindAnimate) {}

    // The interval is kept within 20-30000 ms.
    void SetFrames(CImage* strip, UINT intervalMs, BOOL loop);
    void SetStill(CImage* still) { m_still = still; }
    void SetReverse(BOOL reverse) { m_reverse = reverse; }
    void Play();
    void Stop();
    BOOL IsPlaying() const { return m_playing; }
    int CurrentFrame() const { return m_frame; }
    UINT Interval() const { return m_interval; }

    void OnTimer(UINT id) override;
    void Draw(HDC hdc) override;
    void OnLButtonUp(UINT flags, int x, int y, BOOL& handled) override;

private:
    CImage* m_strip = nullptr;
    CImage* m_still = nullptr;
    int m_frames = 0;
    int m_frame = 0;  // steps played since the start; drawn reversed when the reverse flag is set
    UINT m_interval = 100;
    BOOL m_loop = TRUE;
    BOOL m_reverse = FALSE;
    BOOL m_playing = FALSE;
};
