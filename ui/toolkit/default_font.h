#pragma once
#include <windows.h>

#include <map>
#include <string>

#include "base/scoped_gdi.h"
#include "base/singleton.h"

// The face of the UI texts, chosen once per process from the installed fonts (the first of 微软雅黑,
// Microsoft YaHei, Microsoft YaHei UI, 宋体, 新細明體, Tahoma that exists; empty when none does), and
// the GDI font of that face that native edit boxes use.
class CDefaultFontFace {
public:
    // The process-wide face (CSingletonT: made on first use, never destroyed); null when it cannot be made.
    static CDefaultFontFace* Instance();
    CDefaultFontFace(const CDefaultFontFace&) = delete;
    CDefaultFontFace& operator=(const CDefaultFontFace&) = delete;

    const std::wstring& GetFaceName() const { return m_face; }
    // 12-pixel GB2312 font of the face (scaled to `dpi`), made on first use and kept until the process ends.
    HFONT GetHFont(UINT dpi = 96);
    int FoundFlags() const { return m_found; }

    // The face of the lowest flag in `found` (bits as in the list above); empty for 0.
    static std::wstring FaceForFlags(int found);

private:
    friend class CSingletonT<CDefaultFontFace>;
    CDefaultFontFace();

    std::wstring m_face;
    int m_found = 0;
    std::map<UINT, ScopedFont> m_fonts;  // by DPI
};
