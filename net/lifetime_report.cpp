#include "net/lifetime_report.h"

#include <stdio.h>

#include "base/product.h"
#include "base/registry.h"
#include "base/text.h"
#include "net/statistic.h"

namespace {

constexpr size_t kMaxEscapedChars = 2600;

// Seconds since 1970 of a date at midnight; false for an invalid date or one before 1970.
bool MidnightSeconds(int year, int month, int day, ULONGLONG* seconds) {
    if (year < 1970) return false;
    SYSTEMTIME date = {};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    FILETIME file;
    if (month < 1 || month > 12 || day < 1 || !SystemTimeToFileTime(&date, &file)) return false;
    // SystemTimeToFileTime accepts 31 February: read the date back to see it is a real one.
    SYSTEMTIME check;
    if (!FileTimeToSystemTime(&file, &check) || check.wDay != day || check.wMonth != month) return false;
    ULARGE_INTEGER ticks = {{file.dwLowDateTime, file.dwHighDateTime}};
    *seconds = ticks.QuadPart / 10000000ULL - 11644473600ULL;
    return true;
}

}  // namespace

std::wstring ReadInstallDate() {
    std::wstring date;
    Registry::ReadString(HKEY_LOCAL_MACHINE, Product::kAppPathsKey, L"InstallDate", &date, 260);
    return date;
}

int DaysInstalled(const std::wstring& installDate, const SYSTEMTIME& today) {
    int year, month, day, hour, minute, second;
    if (swscanf(installDate.c_str(), L"%04d-%02d-%02d %02d:%02d:%02d", &year, &month, &day, &hour, &minute, &second) !=
        6)
        return 0;
    ULONGLONG installed = 0, now = 0;
    if (!MidnightSeconds(year, month, day, &installed) || !MidnightSeconds(today.wYear, today.wMonth, today.wDay, &now))
        return 0;
    return static_cast<int>((static_cast<LONGLONG>(now) - static_cast<LONGLONG>(installed)) / 86400);
}

std::wstring EscapeForUrl(const std::wstring& text) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    for (unsigned char c : WideToUtf8(text)) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        size_t need = safe ? 1 : 3;
        if (out.size() + need > kMaxEscapedChars) break;
        if (safe) {
            out += static_cast<wchar_t>(c);
        } else {
            out += L'%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void ReportUninstallLifetime(const std::wstring& installDate) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    wchar_t extra[2700];
    _snwprintf(extra, 2700, L"&ex1=%d&ex2=%s", DaysInstalled(installDate, today), EscapeForUrl(installDate).c_str());
    extra[2699] = L'\0';
    if (CStatistic* statistics = Statistics()) statistics->Report(L"uninstall_2", extra, 0);
}
