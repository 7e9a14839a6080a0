// A product library whose "Uninst" never returns: it records that it was entered, then waits for ever.
#include <windows.h>

#include "tools/product/product_common.h"

extern "C" __declspec(dllexport) void WINAPI Uninst(const wchar_t* argument) {
    ProductSim::RecordCall(L"hanging.dll", std::wstring(L"Uninst entered ") + (argument ? argument : L""));
    Sleep(INFINITE);
}
