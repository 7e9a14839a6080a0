// Plays a hostile program on the same desktop: finds every top-level and message-only window of the
// running uninstaller (the other process whose image is named <image>) and posts and sends it every
// private message number with hostile parameters (small numbers, keys, wild addresses, an address in this
// process), then WM_TIMER with the ids timers use.
//   message_storm.exe <image name> <main window class> <window class>...
// Windows of the platform's own classes in that process (tooltips, input method, COM) are left out: what
// they do with an address is the platform's business. Then the wizard's current window (the visible one)
// is hidden and the second start's poke (0x1400) posted to the main window: the window comes back only
// once every message posted before the poke was handled (one thread, one queue, in order).
// Prints each window and what was sent; exits 0 when a window of every named class was found and stormed
// and the current window came back, 1 when not, 2 on a bad command line.
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kSendTimeoutMs = 2000;
constexpr UINT kSweepBatch = 256;
constexpr UINT kSecondInstancePoke = 0x1400;
constexpr DWORD kSettleMs = 120000;  // posts between two sends, so the target's queue never overflows

const wchar_t* const kPlatformClasses[] = {L"tooltips_class32", L"IME", L"OleMainThreadWndClass", L"Default IME",
                                           L"CicMarshalWndClass"};

struct Target {
    HWND window;
    std::wstring className;
    bool messageOnly;
};

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, ARRAYSIZE(name));
    return name;
}

std::wstring ImageNameOf(DWORD process) {
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle) return std::wstring();
    wchar_t path[MAX_PATH] = {};
    DWORD size = ARRAYSIZE(path);
    BOOL ok = QueryFullProcessImageNameW(handle, 0, path, &size);
    CloseHandle(handle);
    if (!ok) return std::wstring();
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

bool IsPlatformClass(const std::wstring& name) {
    for (const wchar_t* platform : kPlatformClasses)
        if (_wcsicmp(platform, name.c_str()) == 0) return true;
    return false;
}

struct Search {
    const wchar_t* image;
    std::vector<HWND> windows;
};

void Consider(Search* search, HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) return;
    if (_wcsicmp(ImageNameOf(process).c_str(), search->image) == 0) search->windows.push_back(window);
}

BOOL CALLBACK ConsiderTopLevel(HWND window, LPARAM param) {
    Consider(reinterpret_cast<Search*>(param), window);
    return TRUE;
}

// Every top-level and message-only window of the uninstaller's process.
std::vector<HWND> WindowsOf(const wchar_t* image) {
    Search search = {image, {}};
    EnumWindows(ConsiderTopLevel, reinterpret_cast<LPARAM>(&search));
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr))
        Consider(&search, window);
    return search.windows;
}

// Hostile parameters: nothing, small numbers and step codes, keys, an id, wild addresses, and an address
// that is valid only in this process.
std::vector<LPARAM> HostileValues(const void* foreign) {
    return {0,          1,
            3,          4,
            2,          0x13,
            VK_TAB,     VK_RETURN,
            VK_ESCAPE,  VK_SPACE,
            207,        0x3403,
            0xdeadbeef, static_cast<LPARAM>(-1),
            0x7fffffff, reinterpret_cast<LPARAM>(foreign)};
}

// The private messages the program defines: the wizard step, the tips' notice and answer, the second
// start's poke, the edit box's character notice, the toolkit's messages and the UI-thread call.
const UINT kDefinedMessages[] = {WM_USER + 100, WM_USER + 220, WM_USER + 221, 0x1400, 0x2B10, 0x3400,
                                 0x3401,        0x3402,        0x3403,        0x3404, 3002};

struct Counts {
    unsigned long posted = 0, sent = 0, refused = 0;
};

void Post(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Counts* counts) {
    if (PostMessageW(window, msg, wParam, lParam))
        ++counts->posted;
    else
        ++counts->refused;
}

void Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Counts* counts) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_BLOCK | SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer))
        ++counts->sent;
    else
        ++counts->refused;
}

void Storm(HWND window, const std::vector<LPARAM>& values, Counts* counts) {
    for (UINT msg : kDefinedMessages)
        for (LPARAM wParam : values)
            for (LPARAM lParam : values) {
                Post(window, msg, static_cast<WPARAM>(wParam), lParam, counts);
                Send(window, msg, static_cast<WPARAM>(wParam), lParam, counts);
            }
    // Timers: a timer procedure's address is checked by the platform, so only the ids are hostile.
    for (LPARAM id : values) {
        Post(window, WM_TIMER, static_cast<WPARAM>(id), 0, counts);
        Send(window, WM_TIMER, static_cast<WPARAM>(id), 0, counts);
    }
    // Every private number, WM_USER..0x7FFF and WM_APP..0xBFFF, is posted with a wild address and a step
    // code. Each send costs a round trip between the processes: every number of the first 0x400 (where
    // WM_USER + n constants live) is sent too, and every 16th one above.
    const LPARAM wild = 0xdeadbeef, foreign = values.back();
    UINT inBatch = 0;
    for (UINT msg = WM_USER; msg <= 0xBFFF; ++msg) {
        Post(window, msg, static_cast<WPARAM>(wild), foreign, counts);
        Post(window, msg, 3, 1, counts);
        if (msg < WM_USER + 0x400 || msg % 16 == 0) Send(window, msg, static_cast<WPARAM>(foreign), wild, counts);
        if (++inBatch == kSweepBatch) {
            inBatch = 0;
            Send(window, WM_NULL, 0, 0, counts);
        }
    }
}

// Hides the visible window, pokes the main window and waits until the visible one is back.
bool Settle(const std::vector<Target>& targets, const wchar_t* mainClass) {
    HWND main = nullptr, current = nullptr;
    for (const Target& target : targets) {
        if (_wcsicmp(target.className.c_str(), mainClass) == 0) main = target.window;
        if (IsWindowVisible(target.window)) current = target.window;
    }
    if (!main || !current || !IsWindow(main)) {
        wprintf(L"the wizard has no visible window after the storm\n");
        return false;
    }
    ShowWindow(current, SW_HIDE);
    if (!PostMessageW(main, kSecondInstancePoke, 0, 0)) {
        wprintf(L"the poke could not be posted: the wizard is gone\n");
        return false;
    }
    const DWORD start = GetTickCount();
    while (!IsWindowVisible(current)) {
        if (!IsWindow(current) || GetTickCount() - start > kSettleMs) {
            wprintf(L"the wizard's window did not come back after the storm\n");
            return false;
        }
        Sleep(20);
    }
    wprintf(L"settled: the %ls window came back (%lu ms)\n", ClassOf(current).c_str(), GetTickCount() - start);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: message_storm.exe <image name> <window class>...\n");
        return 2;
    }
    const int foreignData = 0x5eed;
    const std::vector<LPARAM> values = HostileValues(&foreignData);
    std::vector<Target> targets;
    for (HWND window : WindowsOf(argv[1])) {
        std::wstring name = ClassOf(window);
        if (IsPlatformClass(name)) {
            wprintf(L"left out (platform class): %ls\n", name.c_str());
            continue;
        }
        targets.push_back({window, name, GetAncestor(window, GA_PARENT) != GetDesktopWindow()});
    }
    for (int i = 2; i < argc; ++i) {
        bool found = false;
        for (const Target& target : targets) found = found || _wcsicmp(target.className.c_str(), argv[i]) == 0;
        if (!found) {
            wprintf(L"no window of class %ls in %ls\n", argv[i], argv[1]);
            return 1;
        }
    }
    for (const Target& target : targets) {
        Counts counts;
        const DWORD start = GetTickCount();
        Storm(target.window, values, &counts);
        wprintf(L"stormed %ls (%ls): %lu posted, %lu sent, %lu refused in %lu ms\n", target.className.c_str(),
                target.messageOnly ? L"message-only" : L"top-level", counts.posted, counts.sent, counts.refused,
                GetTickCount() - start);
        fflush(stdout);
    }
    fflush(stdout);
    return Settle(targets, argv[2]) ? 0 : 1;
}
