#include "base/entry_handle.h"

#include <windows.h>
#include <winternl.h>

#include <string.h>

#include <type_traits>

#include "base/paths.h"
#include "base/text.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK kEntryAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
constexpr ACCESS_MASK kDirectoryAccess = kEntryAccess | FILE_LIST_DIRECTORY;

// NtOpenFile options (ntddk.h, which mingw's winternl.h lacks).
constexpr ULONG kOpenDirectory = 0x00000001;                   // FILE_DIRECTORY_FILE
constexpr ULONG kSynchronousIo = 0x00000020;                   // FILE_SYNCHRONOUS_IO_NONALERT
constexpr ULONG kBackupIntent = 0x00004000;                    // FILE_OPEN_FOR_BACKUP_INTENT
constexpr ULONG kOpenReparsePoint = 0x00200000;                // FILE_OPEN_REPARSE_POINT
constexpr LONG kNameNotFound = static_cast<LONG>(0xC0000034);  // STATUS_OBJECT_NAME_NOT_FOUND
constexpr LONG kPathNotFound = static_cast<LONG>(0xC000003A);  // STATUS_OBJECT_PATH_NOT_FOUND

using NtOpenFileFn = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*, ULONG, ULONG);
using NtStatusToErrorFn = ULONG(NTAPI*)(LONG);
using NtQueryInformationFileFn = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG);
// ntdll's entry points are standard-call; the 32-bit build tells the conventions apart.
static_assert(std::is_same_v<NtOpenFileFn, LONG(__stdcall*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, IO_STATUS_BLOCK*,
                                                            ULONG, ULONG)>);
static_assert(std::is_same_v<NtStatusToErrorFn, ULONG(__stdcall*)(LONG)>);
static_assert(
    std::is_same_v<NtQueryInformationFileFn, LONG(__stdcall*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, ULONG)>);
// Records the system reads and fills, as documented for each build.
static_assert(sizeof(IO_STATUS_BLOCK) == 2 * sizeof(void*));
static_assert(sizeof(UNICODE_STRING) == (sizeof(void*) == 4 ? 8 : 16));
static_assert(sizeof(OBJECT_ATTRIBUTES) == (sizeof(void*) == 4 ? 24 : 48));
constexpr ULONG kFileInternalInformation = 6;  // FILE_INTERNAL_INFORMATION: the file's id alone

// Opening an entry by its name relative to the directory's handle spares the system a walk down the
// whole path for every entry, and it cannot be sent elsewhere by a folder renamed on the way.
struct RelativeOpen {
    NtOpenFileFn open = nullptr;
    NtStatusToErrorFn toError = nullptr;
    NtQueryInformationFileFn query = nullptr;
};

const RelativeOpen& Ntdll() {
    static const RelativeOpen functions = [] {
        RelativeOpen f;
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll) return f;
        f.open = reinterpret_cast<NtOpenFileFn>(GetProcAddress(ntdll, "NtOpenFile"));
        f.toError = reinterpret_cast<NtStatusToErrorFn>(GetProcAddress(ntdll, "RtlNtStatusToDosError"));
        f.query = reinterpret_cast<NtQueryInformationFileFn>(GetProcAddress(ntdll, "NtQueryInformationFile"));
        if (!f.toError) {
            f.open = nullptr;
            f.query = nullptr;
        }
        return f;
    }();
    return functions;
}

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// `name` in `directory` without following a link; the directory path serves when ntdll is not there.
EntryOpen OpenRelative(HANDLE directory, const std::wstring& directoryPath, const std::wstring& name,
                       ACCESS_MASK access, bool asDirectory, ScopedHandle* entry) {
    const RelativeOpen& ntdll = Ntdll();
    if (!ntdll.open) {
        entry->Reset(CreateFileW(Paths::Join(directoryPath, name).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (entry->IsValid()) return EntryOpen::Itself;
        return IsMissingError(GetLastError()) ? EntryOpen::Missing : EntryOpen::Failed;
    }
    if (name.empty() || name.size() * sizeof(wchar_t) > 0xFFFE) {
        SetLastError(ERROR_INVALID_NAME);
        return EntryOpen::Failed;
    }
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes = {};
    attributes.Length = sizeof(attributes);
    attributes.RootDirectory = directory;
    attributes.ObjectName = &text;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    IO_STATUS_BLOCK io = {};
    HANDLE handle = nullptr;
    ULONG options = kSynchronousIo | kBackupIntent | kOpenReparsePoint | (asDirectory ? kOpenDirectory : 0);
    LONG status = ntdll.open(&handle, access, &attributes, &io, kShareAll, options);
    if (status >= 0) {
        entry->Reset(handle);
        return EntryOpen::Itself;
    }
    SetLastError(ntdll.toError(status));
    return status == kNameNotFound || status == kPathNotFound ? EntryOpen::Missing : EntryOpen::Failed;
}

std::wstring FinalPathOf(HANDLE handle) {
    wchar_t buffer[MAX_PATH * 2];
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    DWORD n = GetFinalPathNameByHandleW(handle, buffer, ARRAYSIZE(buffer), flags);
    if (n == 0) return std::wstring();
    if (n < ARRAYSIZE(buffer)) return std::wstring(buffer, n);
    std::wstring path(n, L'\0');
    n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), flags);
    if (n == 0 || n >= path.size()) return std::wstring();
    path.resize(n);
    return path;
}

// `path` with its short (8.3) names expanded, as the final path spells them; unchanged when that fails.
std::wstring LongForm(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetLongPathNameW(path.c_str(), buffer, ARRAYSIZE(buffer));
    return n > 0 && n < ARRAYSIZE(buffer) ? std::wstring(buffer, n) : path;
}

// Opens the directory that holds `full` (a drive root as "C:\").
bool OpenParentOf(const std::wstring& full, CEntryDirectory* parent) {
    std::wstring parentPath = Paths::ParentDirectory(full);
    if (parentPath.empty()) return false;
    if (parentPath.back() == L':') parentPath += L'\\';
    return parent->OpenPath(parentPath);
}

}  // namespace

bool CEntryDirectory::OpenPath(const std::wstring& path) {
    m_handle.Reset(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    m_path = Paths::WithoutTrailingSeparators(path);
    m_finalPath = m_handle.IsValid() ? FinalPathOf(m_handle.Get()) : std::wstring();
    if (m_finalPath.empty() || !FileIdOf(m_handle.Get(), &m_fileId)) m_handle.Reset();
    return m_handle.IsValid();
}

EntryOpen CEntryDirectory::OpenChild(const CEntryDirectory& parent, const std::wstring& name) {
    m_handle.Reset();
    m_path = Paths::Join(parent.m_path, name);
    ScopedHandle child;
    EntryOpen result = OpenRelative(parent.Handle(), parent.m_path, name, kDirectoryAccess, true, &child);
    // A program whose current directory it is shares it without delete access: it is walked all the
    // same, and its own deletion then falls back to the path.
    if (result == EntryOpen::Failed && GetLastError() == ERROR_SHARING_VIOLATION)
        result = OpenRelative(parent.Handle(), parent.m_path, name, kDirectoryAccess & ~DELETE, true, &child);
    if (result != EntryOpen::Itself) return result;
    result = parent.Verify(child.Get(), name);
    if (result != EntryOpen::Itself) return result;
    if (!FileIdOf(child.Get(), &m_fileId)) return EntryOpen::Failed;
    m_finalPath = Paths::Join(parent.m_finalPath, name);
    m_handle = std::move(child);
    return result;
}

EntryOpen CEntryDirectory::OpenAt(const std::wstring& path) {
    std::wstring full = LongForm(Paths::WithoutTrailingSeparators(path));
    CEntryDirectory parent;
    if (!OpenParentOf(full, &parent)) {
        m_path = full;
        return Paths::Exists(full) ? EntryOpen::Failed : EntryOpen::Missing;
    }
    return OpenChild(parent, Paths::FileName(full));
}

bool CEntryDirectory::IsStillAtItsPath() const {
    // Links are not followed: on Windows a link put under the name opens as itself, under Wine as its
    // target; either way another id.
    ScopedHandle atPath(CreateFileW(m_finalPath.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    ULONGLONG id = 0;
    return m_handle.IsValid() && atPath.IsValid() && FileIdOf(atPath.Get(), &id) && id == m_fileId;
}

bool CEntryDirectory::IsReparsePoint() const { return ::IsReparsePoint(m_handle.Get()); }

bool CEntryDirectory::List(std::vector<ListedEntry>* entries) const {
    entries->clear();
    if (!m_handle.IsValid()) return false;
    std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));  // aligned for the records
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(m_handle.Get(), kind, buffer.data(),
                                        static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
        kind = FileIdBothDirectoryInfo;
        const BYTE* at = reinterpret_cast<const BYTE*>(buffer.data());
        for (;;) {
            const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            std::wstring name(record->FileName, record->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                entries->push_back(
                    {std::move(name), record->FileAttributes, static_cast<ULONGLONG>(record->FileId.QuadPart)});
            if (record->NextEntryOffset == 0) break;
            at += record->NextEntryOffset;
        }
    }
    return GetLastError() == ERROR_NO_MORE_FILES;
}

EntryOpen CEntryDirectory::OpenEntry(const std::wstring& name, ScopedHandle* entry) const {
    EntryOpen result = OpenRelative(m_handle.Get(), m_path, name, kEntryAccess, false, entry);
    if (result == EntryOpen::Itself) result = Verify(entry->Get(), name);
    if (result != EntryOpen::Itself) entry->Reset();
    return result;
}

EntryOpen CEntryDirectory::OpenListedEntry(const std::wstring& name, ULONGLONG listedId, ScopedHandle* entry,
                                           bool* replaced) const {
    *replaced = false;
    EntryOpen result = OpenRelative(m_handle.Get(), m_path, name, kEntryAccess, false, entry);
    ULONGLONG id = 0;
    // The id first, so that a name leading into a replaced folder is told from a link of the folder's own.
    if (result == EntryOpen::Itself && listedId != 0) {
        if (!FileIdOf(entry->Get(), &id))
            result = EntryOpen::Failed;
        else if (id != listedId)
            *replaced = true;
    }
    if (*replaced) result = EntryOpen::Elsewhere;
    if (result == EntryOpen::Itself) result = Verify(entry->Get(), name);
    if (result != EntryOpen::Itself) entry->Reset();
    return result;
}

EntryOpen CEntryDirectory::Probe(const std::wstring& name, bool* reparsePoint) const {
    ScopedHandle entry;
    EntryOpen result = OpenRelative(m_handle.Get(), m_path, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE, false, &entry);
    if (result == EntryOpen::Itself) result = Verify(entry.Get(), name);
    *reparsePoint = result == EntryOpen::Itself && ::IsReparsePoint(entry.Get());
    return result;
}

bool CEntryDirectory::DeleteSelf() {
    if (!DeleteByHandle(m_handle.Get())) return false;
    m_handle.Reset();
    return true;
}

EntryOpen CEntryDirectory::Verify(HANDLE entry, const std::wstring& name) const {
    std::wstring final = FinalPathOf(entry);
    if (final.empty()) return EntryOpen::Failed;
    return SamePath(final, Paths::Join(m_finalPath, name)) ? EntryOpen::Itself : EntryOpen::Elsewhere;
}

EntryOpen OpenEntryAt(const std::wstring& path, ScopedHandle* entry) {
    entry->Reset();
    std::wstring full = LongForm(Paths::WithoutTrailingSeparators(path));
    CEntryDirectory parent;
    if (!OpenParentOf(full, &parent)) return Paths::Exists(full) ? EntryOpen::Failed : EntryOpen::Missing;
    return parent.OpenEntry(Paths::FileName(full), entry);
}

EntryOpen ProbeEntryAt(const std::wstring& path, bool* reparsePoint) {
    *reparsePoint = false;
    std::wstring full = LongForm(Paths::WithoutTrailingSeparators(path));
    CEntryDirectory parent;
    if (!OpenParentOf(full, &parent)) return Paths::Exists(full) ? EntryOpen::Failed : EntryOpen::Missing;
    return parent.Probe(Paths::FileName(full), reparsePoint);
}

bool DeleteByHandle(HANDLE entry) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof(disposition))) return true;
    DWORD error = GetLastError();
    FILE_BASIC_INFO basic = {};
    if (error != ERROR_ACCESS_DENIED || !GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof(basic)) ||
        !(basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(error);
        return false;
    }
    // Zero times leave them as they are; only the attributes change.
    FILE_BASIC_INFO writable = {};
    writable.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (!writable.FileAttributes) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (SetFileInformationByHandle(entry, FileBasicInfo, &writable, sizeof(writable)) &&
        SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof(disposition)))
        return true;
    error = GetLastError();
    FILE_BASIC_INFO restored = {};
    restored.FileAttributes = basic.FileAttributes;
    SetFileInformationByHandle(entry, FileBasicInfo, &restored, sizeof(restored));
    SetLastError(error);
    return false;
}

bool RenameByHandle(HANDLE entry, const std::wstring& target) {
    // The rename takes a system path ("\??\C:\..."), not a Win32 one.
    std::wstring name = L"\\??\\" + target;
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    memcpy(info->FileName, name.data(), name.size() * sizeof(wchar_t));
    return SetFileInformationByHandle(entry, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

bool FileIdOf(HANDLE entry, ULONGLONG* id) {
    // The id alone is a few microseconds under Wine; GetFileInformationByHandle also asks for the
    // volume, which is milliseconds there.
    const RelativeOpen& ntdll = Ntdll();
    if (ntdll.query) {
        IO_STATUS_BLOCK io = {};
        LARGE_INTEGER internal = {};
        LONG status = ntdll.query(entry, &io, &internal, sizeof(internal), kFileInternalInformation);
        if (status < 0) {
            SetLastError(ntdll.toError(status));
            return false;
        }
        *id = static_cast<ULONGLONG>(internal.QuadPart);
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(entry, &info)) return false;
    *id = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool IsReparsePoint(HANDLE entry) {
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    return GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof(tag)) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

ScopedHandle OpenOwnFile(const std::wstring& path, DWORD access, DWORD share, bool create) {
    access |= FILE_READ_ATTRIBUTES;
    ScopedHandle file(
        CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // CREATE_NEW fails on anything already there under the name, a link to nowhere included, where
    // OPEN_ALWAYS would follow that link and create its target.
    if (!file.IsValid() && create && GetLastError() == ERROR_FILE_NOT_FOUND)
        file.Reset(CreateFileW(path.c_str(), access, share, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.IsValid()) return file;

    FILE_STANDARD_INFO standard = {};
    CEntryDirectory parent;
    std::wstring full = LongForm(path);
    bool own = !IsReparsePoint(file.Get()) &&
               GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &standard, sizeof(standard)) &&
               !standard.Directory && standard.NumberOfLinks == 1 && OpenParentOf(full, &parent) &&
               SamePath(FinalPathOf(file.Get()), Paths::Join(FinalPathOf(parent.Handle()), Paths::FileName(full)));
    if (!own) {
        file.Reset();
        SetLastError(ERROR_CANT_ACCESS_FILE);
    }
    return file;
}
