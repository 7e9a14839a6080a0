#pragma once
// Reading an IAccessible the way a screen reader does: shared by the in-process accessibility tests and
// the probe that reads a running wizard from another process.
#include <windows.h>

#include <oleacc.h>

#include <string>

namespace Msaa {

// A child id as the IAccessible calls take it (CHILDID_SELF for the object itself).
inline VARIANT Child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// The text a BSTR getter answers, the BSTR freed; empty when the call fails or answers no text.
template <typename Getter>
std::wstring Text(Getter get) {
    BSTR text = nullptr;
    HRESULT hr = get(&text);
    std::wstring result = SUCCEEDED(hr) && text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return result;
}

}  // namespace Msaa
