// Reads the windows of a running uninstaller as a screen reader does, from another process, through
// MSAA (AccessibleObjectFromWindow on the client object):
//   msaa_probe.exe list <window>            one line for the window, then one per element:
//                                           "<child id>|<role>|<name>|<states>|<value>|<action>|<x>,<y>,<w>,<h>"
//   msaa_probe.exe press <window> <name>    runs the default action of the first element of that name
// <window>: "main" (the class OrbWallPaperSetupMainWnd) or "<W>x<H>": a visible top-level window of that
// size of a program named Uninstall.exe (the wizard's step windows and tips, and message boxes, which a
// second uninstaller may show) or tip_harness.exe (a tip and its forms opened alone).
// Output is UTF-8. Exit codes: 0 done, 1 no such window or element, 2 usage, 3 an MSAA call failed (its
// HRESULT is printed).
#include <windows.h>

#include <oleacc.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "base/product.h"
#include "base/text.h"
#include "tests/harness/msaa_reading.h"

namespace {

void Print(const std::wstring& line) {
    std::string bytes = WideToUtf8(line + L"\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring Hex(HRESULT hr) {
    wchar_t text[16];
    _snwprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

struct SizedSearch {
    int width, height;
    HWND found;
};

bool IsWizardProgram(HWND hwnd) {
    DWORD id = 0;
    GetWindowThreadProcessId(hwnd, &id);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process) return false;
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    bool named = QueryFullProcessImageNameW(process, 0, path, &size) != FALSE;
    CloseHandle(process);
    const wchar_t* name = wcsrchr(path, L'\\');
    return named && name && (_wcsicmp(name + 1, L"Uninstall.exe") == 0 || _wcsicmp(name + 1, L"tip_harness.exe") == 0);
}

BOOL CALLBACK MatchSize(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<SizedSearch*>(param);
    RECT rect = {};
    if (!IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &rect)) return TRUE;
    if (rect.right - rect.left != search->width || rect.bottom - rect.top != search->height) return TRUE;
    if (!IsWizardProgram(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

HWND FindTarget(const std::wstring& name) {
    if (name == L"main") return FindWindowW(Product::kMainWindowClass, nullptr);
    SizedSearch search = {0, 0, nullptr};
    if (swscanf(name.c_str(), L"%dx%d", &search.width, &search.height) != 2) return nullptr;
    EnumWindows(MatchSize, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

using Msaa::Child;

// The text of a BSTR getter on one line: a line break becomes a backslash and "n".
template <typename Getter>
std::wstring TakeText(Getter get) {
    std::wstring result;
    for (wchar_t c : Msaa::Text(get)) {
        if (c == L'\n')
            result += L"\\n";
        else if (c != L'\r')
            result += c;
    }
    return result;
}

std::wstring RoleText(IAccessible* object, long id) {
    VARIANT role;
    VariantInit(&role);
    if (FAILED(object->get_accRole(Child(id), &role)) || role.vt != VT_I4) return L"?";
    wchar_t text[64] = {};
    GetRoleTextW(static_cast<DWORD>(role.lVal), text, 64);
    return text;
}

std::wstring StateText(IAccessible* object, long id) {
    VARIANT state;
    VariantInit(&state);
    if (FAILED(object->get_accState(Child(id), &state)) || state.vt != VT_I4) return L"?";
    std::wstring text;
    for (DWORD bit = 1; bit != 0 && bit <= STATE_SYSTEM_VALID; bit <<= 1) {
        if (!(static_cast<DWORD>(state.lVal) & bit)) continue;
        wchar_t name[64] = {};
        GetStateTextW(bit, name, 64);
        text += (text.empty() ? L"" : L",") + std::wstring(name);
    }
    return text.empty() ? L"normal" : text;
}

std::wstring Line(IAccessible* object, long id) {
    std::wstring nameText = TakeText([&](BSTR* text) { return object->get_accName(Child(id), text); });
    std::wstring valueText = TakeText([&](BSTR* text) { return object->get_accValue(Child(id), text); });
    std::wstring actionText = TakeText([&](BSTR* text) { return object->get_accDefaultAction(Child(id), text); });
    long x = 0, y = 0, w = 0, h = 0;
    object->accLocation(&x, &y, &w, &h, Child(id));
    return std::to_wstring(id) + L"|" + RoleText(object, id) + L"|" + nameText + L"|" + StateText(object, id) + L"|" +
           valueText + L"|" + actionText + L"|" + std::to_wstring(x) + L"," + std::to_wstring(y) + L"," +
           std::to_wstring(w) + L"," + std::to_wstring(h);
}

int Run(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring command = argv[1];
    HWND target = FindTarget(argv[2]);
    if (!target) {
        Print(L"no window " + std::wstring(argv[2]));
        return 1;
    }
    IAccessible* object = nullptr;
    HRESULT hr = AccessibleObjectFromWindow(target, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) {
        Print(L"AccessibleObjectFromWindow failed: " + Hex(hr));
        return 3;
    }
    long count = 0;
    hr = object->get_accChildCount(&count);
    if (FAILED(hr)) {
        Print(L"get_accChildCount failed: " + Hex(hr));
        object->Release();
        return 3;
    }
    int exitCode = 0;
    if (command == L"list") {
        for (long id = 0; id <= count; ++id) Print(Line(object, id));
    } else if (command == L"press" && argc >= 4) {
        exitCode = 1;
        for (long id = 1; id <= count; ++id) {
            if (TakeText([&](BSTR* text) { return object->get_accName(Child(id), text); }) != argv[3]) continue;
            hr = object->accDoDefaultAction(Child(id));
            Print(L"accDoDefaultAction " + std::to_wstring(id) + L": " + Hex(hr));
            exitCode = SUCCEEDED(hr) ? 0 : 3;
            break;
        }
    } else {
        exitCode = 2;
    }
    object->Release();
    return exitCode;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
    int exitCode = Run(argc, argv);
    CoUninitialize();
    return exitCode;
}
