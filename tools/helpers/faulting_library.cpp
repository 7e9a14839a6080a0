// A helper library of the product that faults, so that tests can see the uninstaller end in a crash
// it did not cause. Only tests put it in the installation directory or list it; the installed product
// never carries it. Each entry records "<own file name>|<entry> faulting" just before the fault.
//  - "Uninst": the entry the file_pe and protection lists call; it faults on the thread that calls it.
//  - "HttpInit": the network library's first entry, which the uninstaller's start-up calls on its window
//    thread when the library lies beside it as "VarUZ.dll"; it faults there.
//  - "GetMsgHook": a system-wide WH_GETMESSAGE hook procedure, as the product's wallpaper hook library
//    sets one. Windows runs it on every thread that takes a message from its queue; it faults on the
//    thread that owns the uninstaller's main window and passes every other thread on untouched.
#include <windows.h>

#include "base/product.h"
#include "engine/programs/helper_exports.h"
#include "tools/product/product_common.h"

namespace {
HMODULE g_module = nullptr;

void RecordFault(const wchar_t* entry) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    const wchar_t* slash = wcsrchr(path, L'\\');
    ProductSim::RecordCall(slash ? slash + 1 : path, std::wstring(entry) + L" faulting");
}

void Fault() { *static_cast<volatile int*>(nullptr) = 1; }

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found) {
    wchar_t name[64] = L"";
    if (GetClassNameW(window, name, 64) && lstrcmpW(name, Product::kMainWindowClass) == 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool OwnsUninstallerMainWindow() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
}  // namespace

extern "C" __declspec(dllexport) void WINAPI Uninst(const wchar_t*) {
    RecordFault(L"Uninst");
    Fault();
}

static_assert(std::is_same_v<decltype(&Uninst), SingleArgumentExport>);

extern "C" __declspec(dllexport) void* __cdecl HttpInit() {
    RecordFault(L"HttpInit");
    Fault();
    return nullptr;
}

extern "C" __declspec(dllexport) LRESULT CALLBACK GetMsgHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && OwnsUninstallerMainWindow()) {
        RecordFault(L"GetMsgHook");
        Fault();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}
