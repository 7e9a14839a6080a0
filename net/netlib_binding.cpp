#include "net/netlib_binding.h"

#include "base/paths.h"
#include "base/signature.h"
#include "base/singleton.h"

CNetLibBinding::~CNetLibBinding() { m_module.Release(); }

bool CNetLibBinding::Load(const std::wstring& path) {
    if (m_module.IsValid()) return m_factory != nullptr;
    if (!VerifyFileSignature(path.c_str())) return false;
    m_module.Reset(LoadLibraryW(path.c_str()));
    if (!m_module.IsValid()) return false;
    const HMODULE module = m_module.Get();
    m_httpInit = reinterpret_cast<HttpInitFn>(GetProcAddress(module, "HttpInit"));
    m_httpUninit = reinterpret_cast<HttpUninitFn>(GetProcAddress(module, "HttpUninit"));
    m_zlibUncompress = GetProcAddress(module, "zlib_uncompress");
    m_zlibCompress = GetProcAddress(module, "zlib_compress");
    m_zlibCompressBound = GetProcAddress(module, "zlib_compressBound");
    if (m_httpInit) m_factory = m_httpInit();
    return m_factory != nullptr;
}

void CNetLibBinding::Unload() {
    if (!m_module.IsValid()) return;
    if (m_httpUninit && m_factory) m_httpUninit(m_factory);
    m_factory = nullptr;
    m_module.Reset();
}

std::wstring SharedNetLibPath() {
    std::wstring dir = Paths::ModuleDirectory();
    std::wstring path = Paths::Join(dir, L"VarUZ.dll");
    return Paths::FileExists(path) ? path : Paths::Join(dir, L"OrbVarUZ.dll");
}

CNetLibBinding* SharedNetLib() { return CSingletonT<CNetLibBinding>::Instance(); }
