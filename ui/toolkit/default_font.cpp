#include "ui/toolkit/default_font.h"

#include "base/scoped_gdi.h"
#include "base/sysinfo.h"

namespace {

const wchar_t* const kFaces[] = {L"微软雅黑", L"Microsoft YaHei", L"Microsoft YaHei UI",
                                 L"宋体",     L"新細明體",        L"Tahoma"};
constexpr int kAllFaces = 0x3F;
constexpr int kSongTiFlag = 8;

DWORD MajorVersion() {
    NtVersionNumbers version;
    GetNtVersionNumbers(&version);
    return version.major;
}

int CALLBACK CollectFace(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD, LPARAM param) {
    auto* found = reinterpret_cast<int*>(param);
    const auto* full = reinterpret_cast<const ENUMLOGFONTW*>(logFont);
    for (int i = 0; i < 6; ++i) {
        if (lstrcmpiW(full->elfFullName, kFaces[i]) == 0 || lstrcmpiW(logFont->lfFaceName, kFaces[i]) == 0)
            *found |= 1 << i;
    }
    return *found == kAllFaces ? 0 : 1;
}

}  // namespace

CDefaultFontFace* CDefaultFontFace::Instance() { return CSingletonT<CDefaultFontFace>::Instance(); }

CDefaultFontFace::CDefaultFontFace() {
    if (MajorVersion() >= 6) {
        ScopedWindowDc screen(nullptr);
        EnumFontFamiliesW(screen.Get(), nullptr, CollectFace, reinterpret_cast<LPARAM>(&m_found));
    } else {
        m_found = kSongTiFlag;
    }
    m_face = FaceForFlags(m_found);
}

std::wstring CDefaultFontFace::FaceForFlags(int found) {
    for (int i = 0; i < 6; ++i)
        if (found & (1 << i)) return kFaces[i];
    return std::wstring();
}

HFONT CDefaultFontFace::GetHFont(UINT dpi) {
    ScopedFont& font = m_fonts[dpi];
    if (!font.IsValid())
        font.Reset(CreateFontW(-MulDiv(12, int(dpi), 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, m_face.c_str()));
    return font.Get();
}
