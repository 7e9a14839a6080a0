// A product library. Its "Uninst" export is what the uninstaller calls for libraries named in the
// registry's program list; it records the call and does nothing else.
#include <windows.h>

#include "engine/programs/helper_exports.h"
#include "tools/product/product_common.h"

extern "C" __declspec(dllexport) void WINAPI Uninst(const wchar_t* argument) {
    ProductSim::RecordCall(PRODUCT_LIBRARY_NAME, std::wstring(L"Uninst ") + (argument ? argument : L""));
}

static_assert(std::is_same_v<decltype(&Uninst), SingleArgumentExport>);

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
