// Posts a message to the top-level window of a class, as another program may:
//   post_message.exe <window class> <message number>
// Exits 0 when the window was found and the message posted.
#include <windows.h>

#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    HWND window = FindWindowW(argv[1], nullptr);
    if (!window) return 1;
    UINT message = static_cast<UINT>(wcstoul(argv[2], nullptr, 0));
    return PostMessageW(window, message, 0, 0) ? 0 : 1;
}
