#pragma once
#include <string>

// The 7-Zip side of the setup project's unpacking: the process-wide library binding and the extraction of
// one archive. Below CResourceUnpack (config/resource_unpack.h), which hands its archives here.
namespace SevenZipArchive {

// Loads 7-Zip's library from `path` unless one is loaded already; true when the process has a library with
// the CreateObject entry afterwards. Process-wide; the library stays loaded.
bool LoadLibraryAt(const std::wstring& path);
// Extracts every item of the 7z archive `archivePath` under `destDir`: 0 on success, -1 on any failure.
// Items whose stored path is absolute, has a drive or climbs out with ".." are refused (logged, nothing
// written for them) and make the extraction fail.
int Extract(const std::wstring& archivePath, const std::wstring& destDir);

}  // namespace SevenZipArchive
