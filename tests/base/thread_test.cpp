#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/lock.h"
#include "base/scoped.h"
#include "base/singleton.h"
#include "base/thread.h"
#include "base/ui_thread.h"

namespace {

struct SlowToBuild {
    SlowToBuild() {
        constructions.fetch_add(1);
        Sleep(50);  // widens the window in which a second thread could build another one
    }
    static inline std::atomic<int> constructions{0};
};

TEST(SingletonTest, ConcurrentFirstCallsShareOneInstance) {
    std::vector<SlowToBuild*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CSingletonT<SlowToBuild>::Instance(); });
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (SlowToBuild* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(SlowToBuild::constructions.load(), 1);
}

// Re-entrant on its own thread, exclusive against another: a second thread waits (bounded here) until
// both lockers of the first are gone.
TEST(LockTest, AutoLockerOnNullDoesNothingAndLocksAreReentrant) {
    { _BaseModule::CAutoLocker nothing(nullptr); }
    _BaseModule::CCriticalSection section;
    ScopedHandle entered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(entered.IsValid());
    struct Other {
        _BaseModule::CCriticalSection* section;
        HANDLE entered;
    } other = {&section, entered.Get()};
    ScopedHandle thread;
    {
        _BaseModule::CAutoLocker outer(&section);
        _BaseModule::CAutoLocker inner(&section);  // same thread: must not deadlock
        thread.Reset(CreateThread(
            nullptr, 0,
            [](void* param) -> DWORD {
                auto* o = static_cast<Other*>(param);
                _BaseModule::CAutoLocker locker(o->section);
                SetEvent(o->entered);
                return 0;
            },
            &other, 0, nullptr));
        ASSERT_TRUE(thread.IsValid());
        EXPECT_EQ(WaitForSingleObject(entered.Get(), 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "entered while held";
    }
    EXPECT_EQ(WaitForSingleObject(entered.Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0)) << "still held";
    EXPECT_EQ(WaitForSingleObject(thread.Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

class GatedCallback : public IThreadCallback {
public:
    GatedCallback()
        : gate(CreateEventW(nullptr, TRUE, FALSE, nullptr)), done(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~GatedCallback() {
        CloseHandle(gate);
        CloseHandle(done);
    }
    void OnThreadRun(void* param) override {
        params.push_back(param);
        threadIds.push_back(GetCurrentThreadId());
        comResult = CoInitialize(nullptr);  // S_FALSE: the thread has it initialised already
        if (SUCCEEDED(comResult)) CoUninitialize();
        WaitForSingleObject(gate, 5000);
        SetEvent(done);
    }
    HANDLE gate, done;
    std::vector<void*> params;
    std::vector<DWORD> threadIds;
    HRESULT comResult = E_FAIL;
};

TEST(XThreadTest, RunOnBusyThreadIsRefusedAndRunsShareOneThread) {
    GatedCallback callback;
    CXThread thread;
    int first = 1, second = 2, third = 3;
    ASSERT_TRUE(thread.Run(&first, &callback));
    EXPECT_FALSE(thread.Run(&second, &callback));  // refused, not queued
    SetEvent(callback.gate);
    ASSERT_EQ(WaitForSingleObject(callback.done, 5000), WAIT_OBJECT_0);
    while (thread.IsBusy()) Sleep(1);
    ASSERT_TRUE(thread.Run(&third, &callback));
    ASSERT_EQ(WaitForSingleObject(callback.done, 5000), WAIT_OBJECT_0);
    while (thread.IsBusy()) Sleep(1);

    ASSERT_EQ(callback.params.size(), 2u);
    EXPECT_EQ(callback.params[0], &first);
    EXPECT_EQ(callback.params[1], &third);
    EXPECT_EQ(callback.threadIds[0], callback.threadIds[1]);
    EXPECT_NE(callback.threadIds[0], GetCurrentThreadId());
    EXPECT_EQ(callback.comResult, S_FALSE);
}

struct Recorder {
    void Mark() { threadId = GetCurrentThreadId(); }
    void Add(int n) { total += n; }
    DWORD threadId = 0;
    int total = 0;
};

TEST(UIThreadTest, SendBeforeTheWindowExistsDoesNothing) {
    // Runs first in this binary (tests run in declaration order), before any window was created.
    Recorder recorder;
    mf_bind_t<Recorder, Recorder*, void> mark(&Recorder::Mark, &recorder);
    SendToUIThread(&mark);
    EXPECT_EQ(recorder.threadId, 0u);
}

TEST(UIThreadTest, CallsFromAWorkerRunOnTheWindowThread) {
    ASSERT_TRUE(CreateUIThreadWindow());
    ASSERT_TRUE(CreateUIThreadWindow());  // once per process
    Recorder recorder;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        mf_bind_t<Recorder, Recorder*, void> mark(&Recorder::Mark, &recorder);
        mf_bind_t_1<Recorder, Recorder*, void, int> add(&Recorder::Add, &recorder, 5);
        SendToUIThread(&mark);
        SendToUIThread(&add);
        SendToUIThread(nullptr);
        finished = true;
    });
    // The UI thread must pump for the synchronous calls to get through.
    MSG msg;
    for (int i = 0; i < 5000 && !finished; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(1);
    }
    worker.join();
    EXPECT_EQ(recorder.threadId, GetCurrentThreadId());
    EXPECT_EQ(recorder.total, 5);
}

// The call message with a pointer that SendToUIThread did not send, as any program can send it: not run,
// whether it names a real call or not; the same call sent properly still runs, once.
TEST(UIThreadTest, CallMessageNotSentBySendToUIThreadIsIgnored) {
    ASSERT_TRUE(CreateUIThreadWindow());
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"KorvelUIThreadCallWnd", nullptr);
    ASSERT_NE(window, nullptr);
    Recorder recorder;
    mf_bind_t_1<Recorder, Recorder*, void, int> add(&Recorder::Add, &recorder, 7);
    SendMessageW(window, kUIThreadCallMessage, reinterpret_cast<WPARAM>(&add), 0);
    EXPECT_EQ(recorder.total, 0);
    SendToUIThread(&add);  // on the window's own thread: runs at once
    EXPECT_EQ(recorder.total, 7);
    SendMessageW(window, kUIThreadCallMessage, reinterpret_cast<WPARAM>(&add), 0);
    EXPECT_EQ(recorder.total, 7);
}

// A run still working when its CXThread is destroyed. The destructor must let it finish and end the
// thread before the thread's state goes away, however long the run takes, even when the run waits in a
// synchronous call to the thread that destroys it.
enum class SlowWork { kWaitsOnItsOwn, kCallsTheDestroyingThread };

class SlowRun : public IThreadCallback {
public:
    explicit SlowRun(SlowWork work) : started(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_work(work) {}
    void OnThreadRun(void*) override {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), worker.Receive(), SYNCHRONIZE,
                        FALSE, 0);
        SetEvent(started.Get());
        if (m_work == SlowWork::kWaitsOnItsOwn) {
            ScopedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            WaitForSingleObject(never.Get(), 500);
        } else {
            mf_bind_t<Recorder, Recorder*, void> mark(&Recorder::Mark, &calledOn);
            SendToUIThread(&mark);
        }
        finished = true;
    }
    ScopedHandle started;
    ScopedHandle worker;
    Recorder calledOn;
    std::atomic<bool> finished{false};

private:
    SlowWork m_work;
};

TEST(XThreadTest, DestructionJoinsARunInProgress) {
    ASSERT_TRUE(CreateUIThreadWindow());  // this thread plays the UI thread
    for (SlowWork work : {SlowWork::kWaitsOnItsOwn, SlowWork::kCallsTheDestroyingThread}) {
        SCOPED_TRACE(work == SlowWork::kWaitsOnItsOwn ? "waits on its own" : "calls the destroying thread");
        SlowRun run(work);
        auto thread = std::make_unique<CXThread>();
        ASSERT_TRUE(thread->Run(nullptr, &run));
        // Not pumping here: a synchronous call from the run stays pending until the destructor takes it.
        ASSERT_EQ(WaitForSingleObject(run.started.Get(), 5000), WAIT_OBJECT_0);
        thread.reset();
        EXPECT_TRUE(run.finished.load()) << "the destructor returned while the run was still working";
        EXPECT_EQ(WaitForSingleObject(run.worker.Get(), 0), WAIT_OBJECT_0) << "the worker outlived its state";
        if (work == SlowWork::kCallsTheDestroyingThread) {
            EXPECT_EQ(run.calledOn.threadId, GetCurrentThreadId());
        }
    }
}

unsigned __stdcall FreeAndSignal(void* param) {
    auto* event = static_cast<HANDLE*>(param);
    SetEvent(*event);
    delete event;  // the thread owns its parameter
    return 0;
}

TEST(SimpleThreadTest, StartRecordsTheIdAndRunsDetached) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CSimpleThread thread;
    EXPECT_EQ(thread.ThreadId(), static_cast<unsigned>(-1));
    ASSERT_TRUE(thread.Start(FreeAndSignal, new HANDLE(done)));
    EXPECT_NE(thread.ThreadId(), static_cast<unsigned>(-1));
    EXPECT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
    CloseHandle(done);
}

}  // namespace

// Another program can find the call window (by its class) and send it the call message with an address:
// the window is message-only, and whatever the message carries, it runs only what this process queued.
TEST(UIThreadTest, TheCallWindowIsMessageOnlyAndRunsNothingTheMessageNames) {
    ASSERT_TRUE(CreateUIThreadWindow());
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"KorvelUIThreadCallWnd", nullptr);
    EXPECT_TRUE(window != nullptr) << "the call window is not message-only";
    if (!window) window = FindWindowW(L"KorvelUIThreadCallWnd", nullptr);
    ASSERT_TRUE(window != nullptr);
    Recorder recorder;
    mf_bind_t<Recorder, Recorder*, void> mark(&Recorder::Mark, &recorder);
    std::atomic<bool> finished{false};
    std::thread other([&] {
        const LPARAM values[] = {0, 1, 3, 0xdeadbeef, reinterpret_cast<LPARAM>(&mark)};
        for (LPARAM wParam : values)
            for (LPARAM lParam : values) {
                DWORD_PTR answer = 0;
                SendMessageTimeoutW(window, kUIThreadCallMessage, static_cast<WPARAM>(wParam), lParam, SMTO_BLOCK, 2000,
                                    &answer);
            }
        finished = true;
    });
    MSG msg;
    for (int i = 0; i < 5000 && !finished; ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(1);
    }
    other.join();
    EXPECT_EQ(recorder.threadId, 0u) << "the call named by the message ran";
}
