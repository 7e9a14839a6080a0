// The run summary: whether it says the run completed, whatever order the engine's end and a crash come in;
// its removed list kept out of memory, and its text the same whole document whatever the list holds.
#include <windows.h>

#include <cJSON.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/removal/run_report.h"

namespace {

enum class Event { kEngineEnd, kCrash };

TEST(RunReportTest, CompletedOnlyWhenTheEngineEndedAndNothingCrashed) {
    struct Case {
        std::vector<Event> events;
        bool completed;
    };
    const Case cases[] = {
        {{}, false},
        {{Event::kEngineEnd}, true},
        {{Event::kCrash}, false},
        {{Event::kEngineEnd, Event::kCrash}, false},
        // The engine reaches its end on its own thread while a crash on another is being reported.
        {{Event::kCrash, Event::kEngineEnd}, false},
    };
    for (const Case& c : cases) {
        CRunReport report;
        for (Event event : c.events) event == Event::kEngineEnd ? report.SetCompleted() : report.SetNotCompleted();
        const std::string json = report.ToJson(L"uninstall");
        EXPECT_NE(json.find(c.completed ? "\"completed\":true" : "\"completed\":false"), std::string::npos)
            << json << " after " << c.events.size() << " events";
    }
}

}  // namespace

namespace {

// Bytes in use on every heap of the process (the C runtime's included).
size_t BusyHeapBytes() {
    HANDLE heaps[64];
    DWORD count = GetProcessHeaps(64, heaps);
    size_t busy = 0;
    for (DWORD i = 0; i < count && i < 64; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return busy;
}

std::wstring NthPath(int i) {
    return L"C:\\Program Files\\Korvelia\\cache\\d" + std::to_wstring(i / 20) + L"\\thumbnail-" + std::to_wstring(i) +
           L".jpg";
}

std::string Utf8(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char block[4096];
    DWORD read = 0;
    while (ReadFile(file, block, sizeof(block), &read, nullptr) && read > 0) bytes.append(block, read);
    CloseHandle(file);
    return bytes;
}

TEST(RunReportTest, RemovedPathsOfAHundredThousandFilesStayOutOfMemory) {
    constexpr int kFiles = 100000;
    CRunReport report;
    report.Removed(NthPath(0));  // the spool's own start-up is not what is measured
    const size_t before = BusyHeapBytes();
    for (int i = 1; i < kFiles; ++i) report.Removed(NthPath(i));
    const size_t grown = BusyHeapBytes() - before;
    // In memory, 100,000 paths of about 60 characters are more than 12 MB.
    EXPECT_LT(grown, size_t{2} << 20) << "heap grew by " << grown << " bytes for " << kFiles << " removed paths";

    EXPECT_TRUE(report.Names(NthPath(kFiles - 1)));
    const std::string json = report.ToJson(L"uninstall");
    cJSON* root = cJSON_Parse(json.c_str());
    ASSERT_NE(root, nullptr);
    const cJSON* removed = cJSON_GetObjectItem(root, "removed");
    EXPECT_EQ(cJSON_GetArraySize(removed), kFiles);
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(root, "counts"), "removed")->valueint, kFiles);
    EXPECT_STREQ(cJSON_GetArrayItem(removed, 54321)->valuestring, Utf8(NthPath(54321)).c_str());
    cJSON_Delete(root);
}

// The summary reads exactly as one built whole with cJSON, whatever the paths hold; the file written
// holds the same bytes; a removed path is named whatever its case.
TEST(RunReportTest, SummaryTextIsTheWholeDocumentAndTheFileHoldsIt) {
    struct Case {
        std::vector<std::wstring> removed, failed;
        std::wstring reason;
    };
    const Case cases[] = {
        {{}, {}, L""},
        {{L"C:\\Program Files\\Korvelia\\qalmex.exe"}, {}, L""},
        {{L"C:\\a\"quoted\"\\b", L"C:\\tab\there", L"C:\\\x58C1\x7EB8\\\x00E9t\x00E9.txt", L"C:\\removed\\x"},
         {L"C:\\failed \"removed\":[]"},
         L"first_start: \"removed\":[] copy failed"},
    };
    for (const Case& c : cases) {
        CRunReport report;
        cJSON* expected = cJSON_CreateObject();
        cJSON_AddStringToObject(expected, "road", "uninstall");
        cJSON_AddBoolToObject(expected, "completed", false);
        cJSON_AddStringToObject(expected, "outcome", OutcomeName(report.Outcome()));
        cJSON_AddNumberToObject(expected, "exit_code", OutcomeExitCode(report.Outcome()));
        cJSON* counts = cJSON_AddObjectToObject(expected, "counts");
        auto addList = [&](const char* name, const std::vector<std::wstring>& paths) {
            cJSON* array = cJSON_AddArrayToObject(expected, name);
            for (const std::wstring& path : paths) cJSON_AddItemToArray(array, cJSON_CreateString(Utf8(path).c_str()));
            cJSON_AddNumberToObject(counts, name, static_cast<double>(paths.size()));
        };
        for (const std::wstring& path : c.removed) report.Removed(path);
        for (const std::wstring& path : c.failed) report.Failed(path);
        if (!c.reason.empty()) report.SetReason(c.reason);
        addList("removed", c.removed);
        addList("scheduled", {});
        addList("left_alone", {});
        addList("failed", c.failed);
        if (!c.reason.empty()) cJSON_AddStringToObject(expected, "reason", Utf8(c.reason).c_str());
        char* text = cJSON_PrintUnformatted(expected);
        const std::string want = text;
        cJSON_free(text);
        cJSON_Delete(expected);

        EXPECT_EQ(report.ToJson(L"uninstall"), want);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const std::wstring file = std::wstring(temp) + L"korvel-report-" + std::to_wstring(GetTickCount()) + L".json";
        ASSERT_TRUE(report.WriteTo(file, L"uninstall"));
        EXPECT_EQ(ReadWholeFile(file), want);
        DeleteFileW(file.c_str());
        for (const std::wstring& path : c.removed) {
            std::wstring upper = path;
            CharUpperW(upper.data());
            EXPECT_TRUE(report.Names(upper)) << Utf8(path);
        }
        EXPECT_FALSE(report.Names(L"C:\\never\\removed"));
    }
}

}  // namespace
