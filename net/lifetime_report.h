#pragma once
#include <windows.h>

#include <string>

// The "uninstall_2" event: how long the product was installed, reported when the engine ends.

// The product's "InstallDate" ("%04d-%02d-%02d %02d:%02d:%02d"); read before the engine removes it.
std::wstring ReadInstallDate();
// Whole days from the install date's midnight to today's midnight; 0 when the text does not parse
// into six fields or either date is not a valid calendar date from 1970 on.
int DaysInstalled(const std::wstring& installDate, const SYSTEMTIME& today);
// UTF-8, with every byte outside the URL-safe set (the space among them) written as %XX; at most
// 2600 characters.
std::wstring EscapeForUrl(const std::wstring& text);
// Reports "uninstall_2" with "&ex1=<days>&ex2=<escaped install date>".
void ReportUninstallLifetime(const std::wstring& installDate);
