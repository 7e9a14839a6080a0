#include "net/varuz/winhttp_task.h"

namespace {

std::string Utf8(const wchar_t* text) {
    if (!text || !*text) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string out(size - 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The library module stays loaded while a worker thread runs in it, even when its binding frees it.
HMODULE PinOwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&PinOwnModule), &module);
    return module;
}

std::string NewBoundary() {
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    char text[64];
    wsprintfA(text, "----KorvelBoundary%08lx%08lx", static_cast<unsigned long>(counter.HighPart),
              static_cast<unsigned long>(counter.LowPart));
    return text;
}

struct ThreadStart {
    CWinHttpTask* task;
    HMODULE module;
};

}  // namespace

IHttpTask* CWinHttpTaskFactory::CreateTask() { return new CWinHttpTask(limits); }

void CWinHttpTask::SetCallback(IHttpTaskCallback* callback) {
    EnterCriticalSection(&m_eventLock);
    m_callback = callback;
    LeaveCriticalSection(&m_eventLock);
}

void CWinHttpTask::Release() {
    if (InterlockedDecrement(&m_refs) == 0) delete this;
}

void CWinHttpTask::AddParam(const char* name, const char* value) {
    if (!m_started && name) m_texts.push_back({Text(name), Text(value)});
}

void CWinHttpTask::AddParamW(const wchar_t* name, const wchar_t* value) {
    if (!m_started && name) m_texts.push_back({Utf8(name), Utf8(value)});
}

void CWinHttpTask::AddData(const char* name, const void* bytes, int length, const char* fileName,
                           const char* contentType) {
    if (m_started || !name || length < 0 || (length > 0 && !bytes)) return;
    m_data.push_back({Text(name), std::string(static_cast<const char*>(bytes), bytes ? length : 0), Text(fileName),
                      Text(contentType)});
}

void CWinHttpTask::SetOption(const char* name, int value) {
    if (!m_started && name) m_options[name] = value;
}

int CWinHttpTask::Start(int kind, const wchar_t* url) {
    if (!url || (kind != kHttpGet && kind != kHttpWithParams)) return 0;
    if (InterlockedCompareExchange(&m_started, 1, 0) != 0) return 0;
    m_request.url = url;
    m_request.post = kind == kHttpWithParams;
    m_request.decompress = m_options["ungzip"] != 0;
    ApplyLimitOptions();
    if (m_request.post) m_request.body = BuildRequestBody(m_texts, m_data, NewBoundary());

    auto* start = new ThreadStart{this, PinOwnModule()};
    AddRef();
    HANDLE thread = CreateThread(nullptr, 0, &CWinHttpTask::ThreadMain, start, 0, nullptr);
    if (!thread) {
        if (start->module) FreeLibrary(start->module);
        delete start;
        Release();
        return 0;
    }
    CloseHandle(thread);
    return 1;
}

// Callers that need tighter bounds than the defaults (tests of slow services) narrow them per task.
void CWinHttpTask::ApplyLimitOptions() {
    auto positive = [this](const char* name, DWORD* limit) {
        auto option = m_options.find(name);
        if (option != m_options.end() && option->second > 0) *limit = static_cast<DWORD>(option->second);
    };
    positive("timeout_ms", &m_limits.totalMs);
    positive("receive_timeout_ms", &m_limits.receiveMs);
    DWORD maxAnswer = 0;
    positive("max_answer_bytes", &maxAnswer);
    if (maxAnswer) m_limits.maxAnswerBytes = maxAnswer;
}

DWORD WINAPI CWinHttpTask::ThreadMain(void* param) {
    ThreadStart start = *static_cast<ThreadStart*>(param);
    delete static_cast<ThreadStart*>(param);
    start.task->Run();
    start.task->Release();
    if (start.module) FreeLibraryAndExitThread(start.module, 0);
    return 0;
}

void CWinHttpTask::Run() {
    Fire(kHttpRunning, nullptr);
    std::string answer;
    if (RunHttpExchange(m_request, m_limits, &answer) == HttpExchangeResult::kAnswered)
        Fire(kHttpFinished, answer.c_str());
    else
        Fire(kHttpFailed, nullptr);
}

void CWinHttpTask::Fire(DWORD state, const char* body) {
    HttpTaskInfo info = {0, state, 0, 0, body};
    EnterCriticalSection(&m_eventLock);
    if (m_callback) m_callback->OnTaskEvent(this, &info);
    LeaveCriticalSection(&m_eventLock);
}
