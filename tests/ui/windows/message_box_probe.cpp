// Shows one skinned message box and writes its answer to a file, so a test can press its buttons with
// real X input and read what the box returned.
//   message_box_probe.exe <type> <result file> [/S] <text...>
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "ui/toolkit/ui_resources.h"
#include "ui/windows/message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) return 2;
    UINT type = static_cast<UINT>(wcstoul(argv[1], nullptr, 10));
    int first = 3;
    if (lstrcmpiW(argv[3], L"/S") == 0) {
        SetMessageBoxesSuppressed(true);
        ++first;
    }
    std::wstring text;
    for (int i = first; i < argc; ++i) text += (i > first ? L" " : L"") + std::wstring(argv[i]);

    UiResources ui;
    int answer = ShowMessageBox(text, type);
    FILE* out = _wfopen(argv[2], L"w");
    if (!out) return 3;
    fprintf(out, "%d\n", answer);
    fclose(out);
    return 0;
}
