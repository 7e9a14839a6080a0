// Whole silent uninstalls under Wine on installations that a hostile or unlucky machine may hold: links
// to the user's folders inside the product, a path the log's code page cannot carry, a product file
// locked through the run, a ".temp" of the user's, a file written again at a locked file's path before
// the restart, entries made from the host side that Windows cannot name, a product folder swapped for a
// link during the walk, and the "/REPORT=" summary read back and compared with the disk.
#include <windows.h>
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cJSON.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/caller_token.h"
#include "base/paths.h"
#include "base/product.h"
#include "base/scoped.h"
#include "base/text.h"
#include "tests/harness/testing.h"

namespace {

using testing_support::BinDir;
using testing_support::kInstallDir;
using testing_support::PendingFileRenames;
using testing_support::ReadFileBytes;
using testing_support::RunChild;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;
using testing_support::UnixNameOf;
using testing_support::Utf8ToWide;
using testing_support::WriteFileBytes;

const std::wstring kUserDir = L"C:\\KorvelUserFolders";

// Installs the simulated product into `dir` and removes it (with its App Paths key) at the end.
class InstalledProduct {
public:
    explicit InstalledProduct(const std::wstring& dir) : m_dir(dir), m_ok(testing_support::InstallProduct(dir)) {}
    ~InstalledProduct() { testing_support::RemoveInstalledProduct(m_dir); }
    bool Ok() const { return m_ok; }

private:
    std::wstring m_dir;
    bool m_ok = false;
};

// Runs the uninstaller as the relaunched silent copy would run, from "%TEMP%\{GUID}.tmp", with `extra`
// switches; true when it ended with code 0 in time. The folder has the name but not the marker of a
// relaunch folder (not testing_support::UninstallerCopy): the copy leaves it alone, so the run summary's
// lists hold only the product's entries, which these tests count.
bool RunSilentCopy(const std::wstring& extra = std::wstring()) {
    std::wstring dir = Paths::NewGuidTempName(Paths::TempDirectory());
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring exe = Paths::Join(dir, L"Uninstall.exe");
    CopyFileW(Paths::Join(BinDir(), L"Uninstall.exe").c_str(), exe.c_str(), FALSE);
    CopyFileW(Paths::Join(BinDir(), L"7z.dll").c_str(), Paths::Join(dir, L"7z.dll").c_str(), FALSE);
    DWORD code = 1;
    bool ended =
        RunChild(L"\"" + exe + L"\" /S  /READYUNINSTALL  /CHK=" + MakeCallerToken() + L" " + extra, 300000, &code);
    testing_support::RemoveTree(dir);
    return ended && code == 0;
}

// Wine cannot make a symbolic link itself (CreateSymbolicLinkW does nothing there): the host's "ln"
// makes it, started through Wine. True once the link's path exists.
bool MakeHostLink(const std::wstring& link, const std::wstring& target, bool directory) {
    std::wstring unixTarget = UnixNameOf(target), unixLink = UnixNameOf(link);
    if (unixTarget.empty() || unixLink.empty())
        return CreateSymbolicLinkW(link.c_str(), target.c_str(), directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) != FALSE;
    RunChild(L"Z:\\bin\\ln -sn \"" + unixTarget + L"\" \"" + unixLink + L"\"", 30000);
    // The handle Wine gives for a host program may end before the program does: wait for the link.
    for (int i = 0; i < 100; ++i, Sleep(100))
        if (GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return false;
}

// Wine reports a host symbolic link to a folder as a directory reparse point.
bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target) {
    if (!MakeHostLink(link, target, true)) return false;
    DWORD attrs = GetFileAttributesW(link.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes a link itself: inside Wine every delete of a host link to a file takes its target.
void RemoveHostLink(const std::wstring& link) {
    std::wstring unixLink = UnixNameOf(link);
    if (unixLink.empty()) {
        DeleteFileW(link.c_str());
        return;
    }
    RunChild(L"Z:\\bin\\rm -f \"" + unixLink + L"\"", 30000);
    for (int i = 0; i < 100 && GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}

// Host links made for one test, removed themselves when it ends (before the folders that hold them).
class HostLinks {
public:
    ~HostLinks() {
        for (const std::wstring& link : m_links) RemoveHostLink(link);
    }
    bool Make(const std::wstring& link, const std::wstring& target) {
        m_links.push_back(link);
        return MakeHostLink(link, target, false);
    }

private:
    std::vector<std::wstring> m_links;
};

// Every file and folder below `dir` (links listed, not followed).
void ListTree(const std::wstring& dir, std::vector<std::wstring>* entries) {
    WIN32_FIND_DATAW data;
    ScopedFindHandle find(FindFirstFileW(Paths::Join(dir, L"*").c_str(), &data));
    if (!find.IsValid()) return;
    do {
        if (!lstrcmpW(data.cFileName, L".") || !lstrcmpW(data.cFileName, L"..")) continue;
        std::wstring path = Paths::Join(dir, data.cFileName);
        entries->push_back(path);
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            ListTree(path, entries);
    } while (FindNextFileW(find.Get(), &data));
}

class RemovalSafetyE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteFileW(UninstallLogPath().c_str());
        testing_support::RemoveTree(kUserDir);
    }
    void TearDown() override { testing_support::RemoveTree(kUserDir); }
};

TEST_F(RemovalSafetyE2ETest, LinksToUserFoldersAreNeverFollowed) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    // "ZuvAzi" is a top-level name the root-directory list claims; "skin\shared" lies in a product folder.
    struct {
        std::wstring link, target;
    } links[] = {{Paths::Join(kInstallDir, L"ZuvAzi"), Paths::Join(kUserDir, L"Photos")},
                 {Paths::Join(kInstallDir, L"skin\\shared"), Paths::Join(kUserDir, L"Wallpapers")}};
    for (const auto& l : links) {
        ASSERT_TRUE(testing_support::RemoveTree(l.target) || !Paths::Exists(l.target));
        CreateDirectoryW(kUserDir.c_str(), nullptr);
        CreateDirectoryW(l.target.c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(Paths::Join(l.target, L"mine.txt"), "the user's own file"));
        ASSERT_TRUE(MakeDirectoryLink(l.link, l.target)) << WideToUtf8(l.link);
        ASSERT_TRUE(Paths::FileExists(Paths::Join(l.link, L"mine.txt")));
    }

    ASSERT_TRUE(RunSilentCopy());

    std::string log = UninstallLogText();
    for (const auto& l : links) {
        EXPECT_EQ(ReadFileBytes(Paths::Join(l.target, L"mine.txt")), "the user's own file") << WideToUtf8(l.target);
        // Removed itself (Windows) or left as it is with a log line (Wine cannot remove a host link).
        EXPECT_TRUE(!Paths::Exists(l.link) ||
                    log.find("link " + WideToUtf8(l.link) + " cannot be removed, left as it is") != std::string::npos)
            << WideToUtf8(l.link) << "\n"
            << log;
        EXPECT_EQ(PendingFileRenames().find(l.target), std::wstring::npos) << WideToUtf8(l.target);
    }
    for (const wchar_t* gone : {L"qalmex.exe", L"Utils", L"skin\\default", L"plugins", L"config", L"wpres.pak"})
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, gone))) << WideToUtf8(gone);
}

// Lines of the log file after its last header, split at CR LF.
std::vector<std::string> LinesOfLastRun(const std::string& file) {
    std::vector<std::string> lines;
    size_t header = file.rfind("================== Start Log:");
    if (header == std::string::npos) return lines;
    size_t at = file.find("\r\n", header);
    while (at != std::string::npos && at + 2 < file.size()) {
        size_t end = file.find("\r\n", at + 2);
        lines.push_back(file.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
        at = end;
    }
    return lines;
}

bool StartsWithTimeStamp(const std::string& line) {
    if (line.size() < 20) return false;
    const char* shape = "dddd-dd-dd dd:dd:dd ";
    for (int i = 0; i < 20; ++i)
        if (shape[i] == 'd' ? !isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
    return true;
}

TEST_F(RemovalSafetyE2ETest, PathOutsideTheLogCodePageIsLoggedOnWholeLines) {
    const std::wstring installDir = L"C:\\Program Files\\K\x00F8rvelia\x2713";
    InstalledProduct product(installDir);
    ASSERT_TRUE(product.Ok());
    ASSERT_TRUE(RunSilentCopy());
    EXPECT_FALSE(Paths::Exists(Paths::Join(installDir, L"qalmex.exe")));

    std::vector<std::string> lines = LinesOfLastRun(UninstallLogText());
    ASSERT_GT(lines.size(), 20u);
    size_t withPath = 0;
    for (const std::string& line : lines) {
        EXPECT_TRUE(StartsWithTimeStamp(line)) << "a line cut or run together: " << line;
        // One line each: no other line's time stamp inside it.
        for (size_t at = line.find("20", 1); at != std::string::npos; at = line.find("20", at + 1))
            EXPECT_FALSE(StartsWithTimeStamp(line.substr(at))) << "lines run together: " << line;
        if (line.find("C:\\Program Files\\K") != std::string::npos) {
            ++withPath;
            EXPECT_NE(line.find("rvelia?"), std::string::npos) << line;
        }
    }
    EXPECT_GT(withPath, 10u);
    bool started = false, ended = false;
    for (const std::string& line : lines) {
        started |=
            line.find("start delete all files in C:\\Program Files\\K") != std::string::npos && line.back() == '?';
        ended |= line.find("end delete all files in C:\\Program Files\\K") != std::string::npos && line.back() == '?';
    }
    EXPECT_TRUE(started && ended);
}

// Searches `dir` and its sub-folders (two levels) for an entry named `name`.
bool FoundBelow(const std::wstring& dir, const std::wstring& name, int depth = 2) {
    std::vector<std::wstring> entries;
    ListTree(dir, &entries);
    for (const std::wstring& entry : entries) {
        if (lstrcmpiW(Paths::FileName(entry).c_str(), name.c_str()) != 0) continue;
        std::wstring rest = entry.substr(dir.size());
        if (std::count(rest.begin(), rest.end(), L'\\') <= depth + 1) return true;
    }
    return false;
}

TEST_F(RemovalSafetyE2ETest, LockedFileIsGoneAfterTheRestart) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    std::wstring locked = Paths::Join(kInstallDir, L"Utils\\OrbwpRender.dll");
    {
        // Open without delete sharing: it can be neither deleted nor moved while the uninstaller runs.
        ScopedHandle busy(CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(busy.IsValid());
        ASSERT_TRUE(RunSilentCopy());
        EXPECT_TRUE(Paths::FileExists(locked) || FoundBelow(Paths::TempDirectory(), L"OrbwpRender.dll"));
    }
    std::wstring scheduled = PendingFileRenames();
    DWORD code = 1;
    ASSERT_TRUE(RunChild(L"wineboot.exe -r", 120000, &code));
    EXPECT_FALSE(Paths::Exists(locked)) << WideToUtf8(scheduled);
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"Utils")));
    EXPECT_FALSE(FoundBelow(Paths::TempDirectory(), L"OrbwpRender.dll")) << "left in a moved-aside folder";
}

std::set<std::wstring> StringsOf(const cJSON* root, const char* name) {
    std::set<std::wstring> result;
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(root, name);
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, array) {
        if (cJSON_IsString(item)) result.insert(Utf8ToWide(item->valuestring));
    }
    return result;
}

TEST_F(RemovalSafetyE2ETest, ReportNamesWhatTheRunDid) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    std::vector<std::wstring> before;
    ListTree(kInstallDir, &before);
    std::wstring locked = Paths::Join(kInstallDir, L"config\\settings.xml");
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"uninstall report.json";
    {
        ScopedHandle busy(CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(busy.IsValid());
        ASSERT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));
    }

    cJSON* root = cJSON_Parse(ReadFileBytes(report).c_str());
    ASSERT_NE(root, nullptr) << ReadFileBytes(report);
    const cJSON* road = cJSON_GetObjectItemCaseSensitive(root, "road");
    EXPECT_TRUE(cJSON_IsString(road) && std::string(road->valuestring) == "uninstall");
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root, "completed")));
    std::set<std::wstring> removed = StringsOf(root, "removed"), scheduled = StringsOf(root, "scheduled"),
                           leftAlone = StringsOf(root, "left_alone"), failed = StringsOf(root, "failed");
    const cJSON* counts = cJSON_GetObjectItemCaseSensitive(root, "counts");
    struct {
        const char* name;
        size_t size;
    } lists[] = {{"removed", removed.size()},
                 {"scheduled", scheduled.size()},
                 {"left_alone", leftAlone.size()},
                 {"failed", failed.size()}};
    for (const auto& l : lists) {
        const cJSON* count = cJSON_GetObjectItemCaseSensitive(counts, l.name);
        EXPECT_TRUE(cJSON_IsNumber(count) && static_cast<size_t>(count->valuedouble) == l.size) << l.name;
    }
    cJSON_Delete(root);

    // Everything of the installation that is gone was removed; what stays was left alone, or lies in
    // something left alone, or waits for the restart.
    std::wstring pending = PendingFileRenames();
    auto inLeftAlone = [&](const std::wstring& path) {
        for (const std::wstring& kept : leftAlone)
            if (path == kept || path.rfind(kept + L"\\", 0) == 0) return true;
        return false;
    };
    for (const std::wstring& path : before) {
        if (!Paths::Exists(path))
            EXPECT_TRUE(removed.count(path)) << "gone but not reported: " << WideToUtf8(path);
        else
            EXPECT_TRUE(inLeftAlone(path) || scheduled.count(path) || path == Paths::ParentDirectory(locked))
                << "still there: " << WideToUtf8(path);
    }
    for (const wchar_t* foreign : {L"UserNotes.txt", L"OtherVendor", L"foreign_tool.exe"}) {
        std::wstring path = Paths::Join(kInstallDir, foreign);
        EXPECT_TRUE(Paths::Exists(path) && leftAlone.count(path)) << WideToUtf8(path);
    }
    for (const std::wstring& path : removed) EXPECT_FALSE(Paths::Exists(path)) << WideToUtf8(path);
    EXPECT_TRUE(scheduled.count(locked));
    for (const std::wstring& path : scheduled)
        EXPECT_NE(pending.find(L"\\??\\" + path + L"|"), std::wstring::npos) << WideToUtf8(path);
    EXPECT_TRUE(failed.empty());
}

TEST_F(RemovalSafetyE2ETest, FirstStartLeavesTheReportToItsCopy) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"report.json";
    ASSERT_TRUE(WriteFileBytes(report,
                               "{\"road\":\"stale\",\"completed\":true,\"counts\":{\"removed\":0,"
                               "\"scheduled\":0,\"left_alone\":0,\"failed\":0},\"removed\":[],"
                               "\"scheduled\":[],\"left_alone\":[],\"failed\":[]}"));
    Sleep(50);  // the stale summary is older than the run

    // A relative path: the caller's directory, not the one the copy runs in.
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::wstring line = L"\"" + Paths::Join(kInstallDir, L"Uninstall.exe") + L"\" /S /REPORT=report.json";
    ASSERT_TRUE(
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, scratch.Path().c_str(), &si, &pi));
    ScopedHandle process(pi.hProcess), thread(pi.hThread);
    ASSERT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, 0u);

    // The copy runs on after the first process ended; its summary appears when it ends.
    std::string text;
    for (int i = 0; i < 600; ++i, Sleep(100)) {
        text = ReadFileBytes(report);
        if (text.find("stale") == std::string::npos && !text.empty()) break;
    }
    cJSON* root = cJSON_Parse(text.c_str());
    ASSERT_NE(root, nullptr) << text;
    const cJSON* road = cJSON_GetObjectItemCaseSensitive(root, "road");
    EXPECT_TRUE(cJSON_IsString(road) && std::string(road->valuestring) == "uninstall") << text;
    EXPECT_TRUE(cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root, "completed"))) << text;
    EXPECT_TRUE(StringsOf(root, "removed").count(Paths::Join(kInstallDir, L"qalmex.exe"))) << text;
    cJSON_Delete(root);
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe")));
}

// The lists of a "/REPORT=" summary.
struct Summary {
    bool parsed = false;
    bool completed = false;
    std::set<std::wstring> removed, scheduled, leftAlone, failed;
};

Summary ReadSummary(const std::wstring& file) {
    Summary summary;
    cJSON* root = cJSON_Parse(ReadFileBytes(file).c_str());
    if (!root) return summary;
    summary.parsed = true;
    summary.completed = cJSON_IsTrue(cJSON_GetObjectItemCaseSensitive(root, "completed"));
    summary.removed = StringsOf(root, "removed");
    summary.scheduled = StringsOf(root, "scheduled");
    summary.leftAlone = StringsOf(root, "left_alone");
    summary.failed = StringsOf(root, "failed");
    cJSON_Delete(root);
    return summary;
}

TEST_F(RemovalSafetyE2ETest, FileLinksNeverReachTheirTargets) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    // Names the product owns ("license.txt" and "config.set" are on the root-directory list, "skin" is
    // a product folder) and one in a foreign folder; the product's log, which every run appends to.
    struct {
        std::wstring link, target;
    } links[] = {
        {Paths::Join(kInstallDir, L"skin\\default\\holiday.jpg"), Paths::Join(kUserDir, L"Pictures\\holiday.jpg")},
        {Paths::Join(kInstallDir, L"license.txt"), Paths::Join(kUserDir, L"Documents\\contract.txt")},
        {Paths::Join(kInstallDir, L"OtherVendor\\draft.tmp"), Paths::Join(kUserDir, L"Documents\\draft.docx")},
        {Paths::Join(kInstallDir, L"config.set"), Paths::Join(kUserDir, L"Documents\\editor.ini")},
        {UninstallLogPath(), Paths::Join(kUserDir, L"Documents\\diary.txt")}};
    for (const wchar_t* folder : {L"", L"\\Pictures", L"\\Documents"})
        CreateDirectoryW((kUserDir + folder).c_str(), nullptr);
    const std::string content = "[user]\r\nthe user's own bytes=1\r\n";
    HostLinks made;
    for (const auto& l : links) {
        ASSERT_TRUE(WriteFileBytes(l.target, content)) << WideToUtf8(l.target);
        DeleteFileW(l.link.c_str());  // the product's own file of that name
        ASSERT_TRUE(made.Make(l.link, l.target)) << WideToUtf8(l.link);
        ASSERT_EQ(ReadFileBytes(l.link), content) << WideToUtf8(l.link);
    }
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"report.json";

    ASSERT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));

    Summary summary = ReadSummary(report);
    ASSERT_TRUE(summary.parsed) << ReadFileBytes(report);
    std::wstring pending = PendingFileRenames();
    for (const auto& l : links) {
        EXPECT_EQ(ReadFileBytes(l.target), content) << WideToUtf8(l.target);
        // Removed itself (Windows), or left as it is and reported as failed (Wine cannot remove a host link).
        if (Paths::Exists(l.link) && l.link != UninstallLogPath()) {
            EXPECT_TRUE(summary.failed.count(l.link) || summary.leftAlone.count(Paths::ParentDirectory(l.link)))
                << WideToUtf8(l.link);
        }
        EXPECT_TRUE(!summary.removed.count(l.link) || !Paths::Exists(l.link)) << WideToUtf8(l.link);
        EXPECT_EQ(pending.find(l.target), std::wstring::npos) << WideToUtf8(l.target);
        EXPECT_EQ(pending.find(l.link), std::wstring::npos) << WideToUtf8(l.link);
    }
    for (const wchar_t* gone : {L"qalmex.exe", L"Utils", L"skin\\default\\theme.xml", L"plugins", L"korvel.ico"})
        EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, gone))) << WideToUtf8(gone);
}

TEST_F(RemovalSafetyE2ETest, TemporaryFileSweepStaysInTheProductsEntries) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    struct {
        std::wstring path;
        bool product;
    } files[] = {{Paths::Join(kInstallDir, L"OtherVendor\\state.tmp"), false},
                 {Paths::Join(kInstallDir, L"Drafts\\~WRL0001.tmp"), false},
                 {Paths::Join(kInstallDir, L"cache\\download.tmp"), true}};
    CreateDirectoryW(Paths::Join(kInstallDir, L"Drafts").c_str(), nullptr);
    for (const auto& f : files) ASSERT_TRUE(WriteFileBytes(f.path, "bytes of " + WideToUtf8(f.path)));
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"report.json";

    ASSERT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));

    Summary summary = ReadSummary(report);
    ASSERT_TRUE(summary.parsed) << ReadFileBytes(report);
    for (const auto& f : files) {
        if (f.product) {
            EXPECT_FALSE(Paths::Exists(f.path)) << WideToUtf8(f.path);
            continue;
        }
        EXPECT_EQ(ReadFileBytes(f.path), "bytes of " + WideToUtf8(f.path));
        EXPECT_FALSE(summary.removed.count(f.path)) << WideToUtf8(f.path);
        EXPECT_TRUE(summary.leftAlone.count(Paths::ParentDirectory(f.path))) << WideToUtf8(f.path);
    }
}

TEST_F(RemovalSafetyE2ETest, ReportNamesWherePendingDeletionsWent) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    // Held open by another program that lets it be deleted: its name stays until that program closes it,
    // so the folder around it cannot go now and is carried aside whole.
    std::wstring held = Paths::Join(kInstallDir, L"skin\\default\\theme.xml");
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"report.json";
    std::wstring heldNow;
    {
        ScopedHandle holder(CreateFileW(held.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder.IsValid());
        ASSERT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));
        wchar_t final[MAX_PATH * 2] = {};
        DWORD n = GetFinalPathNameByHandleW(holder.Get(), final, MAX_PATH * 2, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        ASSERT_TRUE(n > 4 && n < MAX_PATH * 2);
        heldNow = std::wstring(final + 4, n - 4);  // without "\\?\"
    }

    Summary summary = ReadSummary(report);
    ASSERT_TRUE(summary.parsed) << ReadFileBytes(report);
    EXPECT_FALSE(summary.removed.count(held)) << "reported removed while it was still there";
    if (!SamePath(heldNow, held)) {
        EXPECT_TRUE(summary.scheduled.count(heldNow)) << WideToUtf8(heldNow);
        EXPECT_TRUE(summary.scheduled.count(Paths::ParentDirectory(heldNow))) << WideToUtf8(heldNow);
    }
    for (const std::wstring& path : summary.removed) EXPECT_FALSE(Paths::Exists(path)) << WideToUtf8(path);
    EXPECT_TRUE(summary.removed.count(Paths::Join(kInstallDir, L"skin\\default\\background.png")));
}

// Shell scripts run on the host side (Wine only): what Windows cannot make, the host can. The handle
// Wine gives for a host program cannot be waited for: callers wait for what a script does, and the
// scripts stay on disk until this object goes.
class HostScripts {
public:
    bool Start(const std::wstring& dir, const std::string& script) {
        std::wstring file = m_scratch / (L"host" + std::to_wstring(++m_count) + L".sh");
        std::wstring unixDir = UnixNameOf(dir), unixFile = UnixNameOf(file);
        if (unixDir.empty() || unixFile.empty()) return false;
        if (!WriteFileBytes(file, "cd '" + WideToUtf8(unixDir) + "' || exit 1\n" + script)) return false;
        RunChild(L"Z:\\usr\\bin\\dash \"" + unixFile + L"\"", 30000);
        return true;
    }

private:
    testing_support::ScratchDir m_scratch;
    int m_count = 0;
};

size_t EntryCount(const std::wstring& dir) {
    std::vector<std::wstring> entries;
    ListTree(dir, &entries);
    return entries.size();
}

// A path of the test prefix that a case fills, file or folder: cleared before the case and after it.
class ScopedUserEntry {
public:
    explicit ScopedUserEntry(std::wstring path) : m_path(std::move(path)) { Remove(); }
    ~ScopedUserEntry() { Remove(); }

private:
    void Remove() {
        SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(m_path.c_str())) RemoveDirectoryW(m_path.c_str());
    }
    std::wstring m_path;
};

bool RestartWindows() {
    DWORD code = 1;
    return RunChild(L"wineboot.exe -r", 120000, &code) && code == 0;
}

// A ".temp" at the root of the installation's drive that the run did not make belongs to the user,
// whether it is a file or a folder: nothing of the run deletes it at the restart.
TEST_F(RemovalSafetyE2ETest, DotTempTheRunDidNotMakeSurvivesTheRestart) {
    const std::wstring dotTemp = L"C:\\.temp";
    const std::string notes = "the user's own notes\r\n";
    struct {
        const char* what;
        bool folder;
    } cases[] = {{"a user's file", false}, {"a foreign empty folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUserEntry userEntry(dotTemp);
        if (c.folder)
            ASSERT_TRUE(CreateDirectoryW(dotTemp.c_str(), nullptr));
        else
            ASSERT_TRUE(WriteFileBytes(dotTemp, notes));
        {
            InstalledProduct product(kInstallDir);
            ASSERT_TRUE(product.Ok());
            ASSERT_TRUE(RunSilentCopy());
        }
        std::wstring pending = PendingFileRenames();
        EXPECT_EQ(pending.find(L"\\??\\" + dotTemp + L"|"), std::wstring::npos) << WideToUtf8(pending);
        ASSERT_TRUE(RestartWindows());
        if (c.folder)
            EXPECT_TRUE(Paths::DirectoryExists(dotTemp));
        else
            EXPECT_EQ(ReadFileBytes(dotTemp), notes);
    }
}

// A locked product file is moved aside and scheduled under its aside name: a reinstall before the
// restart that writes its own file at the old path keeps it, and the old file still goes.
TEST_F(RemovalSafetyE2ETest, FileWrittenAgainBeforeTheRestartSurvivesIt) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    const std::wstring userData = Paths::Join(Paths::ShellFolder(CSIDL_APPDATA, true), L"Orbwp");
    const std::wstring cache = Paths::Join(userData, L"cef_cache");
    const std::wstring program = Paths::Join(cache, L"renderer.exe");
    SHCreateDirectoryExW(nullptr, cache.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(Paths::Join(BinDir(), L"korvel_helper_unsigned.exe").c_str(), program.c_str(), FALSE));
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"report.json";
    {
        // Its image is in use: it can be renamed but not deleted while it runs.
        ScopedHandle running(testing_support::StartReady(L"\"" + program + L"\" /sleep=600000"));
        ASSERT_TRUE(running.IsValid());
        EXPECT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));
        TerminateProcess(running.Get(), 0);
        EXPECT_EQ(WaitForSingleObject(running.Get(), 10000), WAIT_OBJECT_0);
    }
    EXPECT_FALSE(Paths::Exists(program)) << "left at its own name";
    Summary summary = ReadSummary(report);
    ASSERT_TRUE(summary.parsed) << ReadFileBytes(report);
    std::vector<std::wstring> aside;
    for (const std::wstring& path : summary.scheduled)
        if (SamePath(Paths::ParentDirectory(path) + L"\\", Paths::TempDirectory()) &&
            Paths::FileName(path).size() == 42)  // "{GUID}.tmp"
            aside.push_back(path);
    EXPECT_EQ(aside.size(), 1u);
    EXPECT_FALSE(summary.scheduled.count(program));

    // The new installation writes its file at the old path before the restart.
    const std::string fresh = "the new installation's renderer";
    SHCreateDirectoryExW(nullptr, cache.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(program, fresh));
    ASSERT_TRUE(RestartWindows());
    EXPECT_EQ(ReadFileBytes(program), fresh);
    for (const std::wstring& path : aside) EXPECT_FALSE(Paths::Exists(path)) << WideToUtf8(path);
    testing_support::RemoveTree(userData);
}

// Entries whose names Windows cannot spell, a FIFO and a socket, made from the host side inside a
// product folder: whatever stays of them is named in the summary's "failed" list.
TEST_F(RemovalSafetyE2ETest, EntriesWindowsCannotNameAreReportedWhenLeft) {
    InstalledProduct product(kInstallDir);
    ASSERT_TRUE(product.Ok());
    const std::wstring skin = Paths::Join(kInstallDir, L"skin");
    const size_t before = EntryCount(skin);
    const char* made =
        "/usr/bin/touch 'a*b' 'q?x' && /usr/bin/mkfifo fifo && "
        "/usr/bin/python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('sock')\"\n";
    HostScripts host;
    struct HostCleanUp {
        HostScripts& host;
        std::wstring dir;
        size_t count;
        ~HostCleanUp() {
            if (!host.Start(dir, "/usr/bin/rm -f 'a*b' 'q?x' fifo sock\n")) return;
            for (int i = 0; i < 100 && Paths::DirectoryExists(dir) && EntryCount(dir) > count; ++i) Sleep(100);
        }
    } cleanUp{host, skin, before};
    ASSERT_TRUE(host.Start(skin, made));
    for (int i = 0; i < 100 && EntryCount(skin) < before + 4; ++i) Sleep(100);
    ASSERT_EQ(EntryCount(skin), before + 4);
    testing_support::ScratchDir scratch;
    std::wstring report = scratch / L"report.json";

    ASSERT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));

    Summary summary = ReadSummary(report);
    ASSERT_TRUE(summary.parsed) << ReadFileBytes(report);
    std::vector<std::wstring> left;
    ListTree(kInstallDir, &left);
    auto inLeftAlone = [&](const std::wstring& path) {
        for (const std::wstring& kept : summary.leftAlone)
            if (path == kept || path.rfind(kept + L"\\", 0) == 0) return true;
        return false;
    };
    for (const std::wstring& path : left) {
        if (Paths::DirectoryExists(path) || inLeftAlone(path)) continue;
        EXPECT_TRUE(summary.failed.count(path) || summary.scheduled.count(path))
            << "left but not reported: " << WideToUtf8(path);
    }
    // Wine lists them under their host names; neither it nor a restart can remove them, so they stay
    // in the product folder (not carried aside inside it) and are reported there.
    for (const wchar_t* name : {L"a*b", L"q?x", L"fifo", L"sock"}) {
        const std::wstring path = Paths::Join(skin, name);
        EXPECT_TRUE(std::count(left.begin(), left.end(), path)) << "not in the product folder: " << WideToUtf8(path);
        EXPECT_TRUE(summary.failed.count(path)) << "not reported failed: " << WideToUtf8(path);
    }
    for (const std::wstring& path : summary.removed) EXPECT_FALSE(Paths::Exists(path)) << WideToUtf8(path);
}

}  // namespace

// A host program that swaps a product folder for a link to a user's folder and back until stopped
// (tests/e2e/folder_swap_loop.py).
class HostFolderSwap {
public:
    HostFolderSwap(const std::wstring& folder, const std::wstring& target, const std::wstring& scratch)
        : m_stop(Paths::Join(scratch, L"swap.stop")), m_done(Paths::Join(scratch, L"swap.done")) {
        std::wstring script = UnixNameOf(Paths::Join(testing_support::SourceDir(), L"tests\\e2e\\folder_swap_loop.py"));
        std::wstring line = L"Z:\\usr\\bin\\python3 \"" + script + L"\" \"" + UnixNameOf(folder) + L"\" \"" +
                            UnixNameOf(target) + L"\" \"" + UnixNameOf(m_stop) + L"\" \"" + UnixNameOf(m_done) + L"\"";
        STARTUPINFOW startup = {sizeof(startup)};
        PROCESS_INFORMATION process = {};
        m_started = !script.empty() && CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                                      nullptr, &startup, &process);
        if (!m_started) return;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    ~HostFolderSwap() { Stop(); }
    bool Started() const { return m_started; }
    // Stops the loop and waits (30 s at most) until it has put the folder back; the number of swaps made,
    // -1 when it did not end in time.
    int Stop() {
        if (!m_started) return -1;
        if (!Paths::Exists(m_stop)) WriteFileBytes(m_stop, "stop");
        for (int i = 0; i < 300; ++i, Sleep(100))
            if (Paths::Exists(m_done)) return atoi(ReadFileBytes(m_done).c_str());
        return -1;
    }

private:
    std::wstring m_stop, m_done;
    bool m_started = false;
};

// While the silent uninstall walks the cache, a host program keeps renaming one of its folders and
// putting a link to the user's folder of the same file names in its place. Under Wine an open relative
// to the walk's handle of that folder then reaches the user's files. Every round the user's files stay
// byte for byte; a run that refused entries says so in its summary.
TEST_F(RemovalSafetyE2ETest, FolderSwappedForALinkDuringTheWalkLeavesTheUsersFiles) {
    const std::wstring thumbs = Paths::Join(kInstallDir, L"cache\\thumbs");
    const std::wstring swapped = Paths::Join(thumbs, L"d151\\inner");
    const std::wstring precious = Paths::Join(kUserDir, L"Documents\\precious");
    constexpr int kRounds = 4, kFolders = 60, kFilesPerFolder = 20, kSwappedFiles = 400;
    auto userFile = [&](int i) {
        wchar_t name[16];
        swprintf(name, ARRAYSIZE(name), L"w%03d.jpg", i);
        return Paths::Join(precious, name);
    };
    auto userBytes = [](int i) { return "the user's own picture " + std::to_string(i); };
    int swapsSeen = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DeleteFileW(UninstallLogPath().c_str());
        InstalledProduct product(kInstallDir);
        ASSERT_TRUE(product.Ok());
        ASSERT_TRUE(testing_support::RemoveTree(kUserDir) || !Paths::Exists(kUserDir));
        ASSERT_EQ(SHCreateDirectoryExW(nullptr, precious.c_str(), nullptr), ERROR_SUCCESS);
        ASSERT_EQ(SHCreateDirectoryExW(nullptr, swapped.c_str(), nullptr), ERROR_SUCCESS);
        for (int i = 0; i < kSwappedFiles; ++i) {
            ASSERT_TRUE(WriteFileBytes(userFile(i), userBytes(i)));
            ASSERT_TRUE(WriteFileBytes(Paths::Join(swapped, Paths::FileName(userFile(i))), "thumbnail"));
        }
        for (int d = 100; d < 100 + kFolders; ++d) {
            std::wstring folder = Paths::Join(thumbs, L"d" + std::to_wstring(d));
            CreateDirectoryW(folder.c_str(), nullptr);
            for (int i = 0; i < kFilesPerFolder; ++i)
                ASSERT_TRUE(WriteFileBytes(Paths::Join(folder, std::to_wstring(i) + L".jpg"), "thumbnail"));
        }
        testing_support::ScratchDir scratch;
        std::wstring report = scratch / L"report.json";
        int swaps = -1;
        {
            HostFolderSwap swap(swapped, precious, scratch.Path());
            ASSERT_TRUE(swap.Started());
            ASSERT_TRUE(RunSilentCopy(L"\"/REPORT=" + report + L"\""));
            swaps = swap.Stop();
        }
        ASSERT_GE(swaps, 0) << "the host's swap loop did not end";
        swapsSeen += swaps;

        std::vector<std::wstring> lost;
        for (int i = 0; i < kSwappedFiles; ++i)
            if (ReadFileBytes(userFile(i)) != userBytes(i)) lost.push_back(userFile(i));
        EXPECT_TRUE(lost.empty()) << lost.size() << " user files lost, the first " << WideToUtf8(lost.front());
        Summary summary = ReadSummary(report);
        ASSERT_TRUE(summary.parsed);
        std::string log = UninstallLogText();
        bool refused = log.find(": its folder was replaced during the removal") != std::string::npos;
        EXPECT_EQ(summary.completed, !refused) << "a run that refused entries is no clean one";
        if (refused) EXPECT_TRUE(summary.failed.count(swapped) || summary.failed.count(swapped + L".real"));
        testing_support::RemoveTree(kUserDir);
    }
    EXPECT_GT(swapsSeen, 0) << "the folder was never swapped during a run";
}
