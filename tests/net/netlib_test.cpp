// Our network library, loaded the way the program loads it, against the reference services.
#include <gtest/gtest.h>

#include "base/paths.h"
#include "net/netlib_binding.h"
#include "net/service_hosts.h"
#include "net/upload.h"
#include "net/varuz/request_body.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"
#include "tests/net/test_sink.h"

namespace {

using testing_support::BinDir;

std::wstring ServiceUrl(const std::wstring& pathAndQuery) {
    return std::wstring(L"http://") + ServiceHosts::WebService() + pathAndQuery;
}

class NetLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer";
        ASSERT_TRUE(m_binding.Load(service_client::NetLibPath()));
        ASSERT_NE(m_binding.Factory(), nullptr);
    }
    IHttpTask* NewTask() {
        IHttpTask* task = m_binding.Factory()->CreateTask();
        task->SetOption("ungzip", 0);
        task->SetOption("gzip", 0);
        return task;
    }
    CNetLibBinding m_binding;  // never unloaded: the process ends with it
};

TEST_F(NetLibTest, GetDeliversTheAnswerOnALibraryThread) {
    RecordingSink sink;
    IHttpTask* task = NewTask();
    task->SetCallback(&sink);
    ASSERT_NE(task->Start(kHttpGet, ServiceUrl(L"/live/intf/getUninstallOptions?appver=1.2&pid=x").c_str()), 0);
    ASSERT_TRUE(sink.WaitFinal(15000));
    EXPECT_EQ(sink.LastState(), static_cast<DWORD>(kHttpFinished));
    EXPECT_EQ(sink.body, R"({"errno":0,"msg":"ok","data":"1,2,3,4"})");
    EXPECT_NE(sink.threadId, GetCurrentThreadId());
    EXPECT_EQ(task->Start(kHttpGet, ServiceUrl(L"/korvel").c_str()), 0) << "a task runs once";
    task->Release();

    auto requests = service_client::Requests("/live/intf/getUninstallOptions");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].query, "appver=1.2&pid=x");
}

TEST_F(NetLibTest, TextParametersArriveAsAFormPost) {
    RecordingSink sink(true);
    IHttpTask* task = NewTask();
    task->SetCallback(&sink);
    task->AddParam("suggest", "\xb2\xe2 a&b");  // bytes as the caller's code page gave them
    task->AddParamW(L"reason", L"1,3");
    task->AddParamW(L"name", L"\x4e2d\x6587");
    ASSERT_NE(task->Start(kHttpWithParams, ServiceUrl(L"/live/uninstall/addUninstallReason?").c_str()), 0);
    ASSERT_TRUE(sink.WaitFinal(15000));
    EXPECT_EQ(sink.LastState(), static_cast<DWORD>(kHttpFinished));

    auto requests = service_client::Requests("/live/uninstall/addUninstallReason");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "suggest=%B2%E2%20a%26b&reason=1%2C3&name=%E4%B8%AD%E6%96%87");
}

TEST_F(NetLibTest, DataFieldsMakeAMultipartBody) {
    RecordingSink sink(true);
    IHttpTask* task = NewTask();
    task->SetCallback(&sink);
    task->AddParam("from", "korvel");
    task->AddData("shot", "PNGDATA", 7, "C:\\Users\\me\\shot.png", "image/png");
    task->AddData("raw", "\x01\x02", 2, "C:\\dump.bin", "application/octet-stream");
    ASSERT_NE(task->Start(kHttpWithParams, ServiceUrl(L"/inst/uninst.php?from=korvel").c_str()), 0);
    ASSERT_TRUE(sink.WaitFinal(15000));

    auto requests = service_client::Requests("/inst/uninst.php");
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].body;
    EXPECT_NE(body.find("name=\"from\"\r\n\r\nkorvel\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"shot\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\nPNGDATA\r\n"),
              std::string::npos)
        << body;
    EXPECT_NE(
        body.find("name=\"raw\"; filename=\"dump.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n\x01\x02"),
        std::string::npos);
}

TEST_F(NetLibTest, ReleaseFromInsideTheCallbackAndDetachBeforeTheEnd) {
    // Many tasks at once, each released by its own final event.
    RecordingSink released(true);
    for (int i = 0; i < 12; ++i) {
        IHttpTask* task = NewTask();
        task->SetCallback(&released);
        ASSERT_NE(task->Start(kHttpGet, ServiceUrl(L"/korvel?n=" + std::to_wstring(i)).c_str()), 0);
    }
    ASSERT_TRUE(released.WaitFinalCount(12, 20000));

    // A sink detached before the answer comes hears nothing of it.
    ASSERT_TRUE(service_client::SetAnswer("/live/intf/GetConfig", R"({"mode":"slow","delay":1})"));
    RecordingSink detached;
    IHttpTask* task = NewTask();
    task->SetCallback(&detached);
    ASSERT_NE(task->Start(kHttpGet, ServiceUrl(L"/live/intf/GetConfig").c_str()), 0);
    task->SetCallback(nullptr);
    task->Release();
    EXPECT_FALSE(detached.WaitFinal(3000));
    EXPECT_EQ(service_client::Requests("/live/intf/GetConfig").size(), 1u) << "the released task still ran";
}

// Answers that are not what a client hopes for: each ends with one final event within the task's
// bounds, and none brings the process down.
TEST_F(NetLibTest, BadAnswersEndWithinTheirBounds) {
    struct Case {
        const char* answer;
        DWORD state;
    } cases[] = {
        {R"({"mode":"raw","body":"{\"errno\":0,\"data\":"})", kHttpFinished},  // malformed JSON is still an answer
        {R"({"mode":"raw","body":"<html>no json here</html>"})", kHttpFinished},
        {R"({"mode":"truncated","body":"{\"errno\":0,\"data\":\"3,1\"}"})", kHttpFailed},
        {R"({"mode":"huge"})", kHttpFailed},               // 100 MB declared: over the answer cap
        {R"({"mode":"endless"})", kHttpFailed},            // never ends: the total bound cuts it
        {R"({"mode":"silent","delay":30})", kHttpFailed},  // never answers: the receive bound
        {R"({"mode":"json","status":500,"body":{"errno":1}})", kHttpFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(service_client::SetAnswer("/live/intf/getUninstallOptions", c.answer));
        RecordingSink sink(true);
        IHttpTask* task = NewTask();
        task->SetOption("timeout_ms", 3000);
        task->SetOption("receive_timeout_ms", 2000);
        task->SetCallback(&sink);
        ULONGLONG start = GetTickCount64();
        ASSERT_NE(task->Start(kHttpGet, ServiceUrl(L"/live/intf/getUninstallOptions").c_str()), 0);
        ASSERT_TRUE(sink.WaitFinal(10000));
        EXPECT_LT(GetTickCount64() - start, 6000u);
        EXPECT_EQ(sink.LastState(), c.state);
    }
}

TEST_F(NetLibTest, HugeAnswerIsRefusedUnderTheDefaultBounds) {
    ASSERT_TRUE(service_client::SetAnswer("/pc/ud/dogsun", R"({"mode":"huge"})"));
    RecordingSink sink(true);
    IHttpTask* task = NewTask();
    task->SetCallback(&sink);
    task->AddParamW(L"data", L"x");
    ULONGLONG start = GetTickCount64();
    ASSERT_NE(task->Start(kHttpWithParams, ServiceUrl(L"/pc/ud/dogsun").c_str()), 0);
    ASSERT_TRUE(sink.WaitFinal(30000));
    EXPECT_LT(GetTickCount64() - start, 10000u);
    EXPECT_EQ(sink.LastState(), static_cast<DWORD>(kHttpFailed));
}

TEST_F(NetLibTest, UnreachableServiceOrBadUrlFails) {
    for (const wchar_t* url : {L"http://127.0.0.1:1/korvel", L"not a url"}) {
        RecordingSink sink(true);
        IHttpTask* task = NewTask();
        task->SetCallback(&sink);
        ASSERT_NE(task->Start(kHttpGet, url), 0);
        ASSERT_TRUE(sink.WaitFinal(20000));
        EXPECT_EQ(sink.LastState(), static_cast<DWORD>(kHttpFailed));
    }
    IHttpTask* task = NewTask();
    EXPECT_EQ(task->Start(1, ServiceUrl(L"/korvel").c_str()), 0) << "only kinds 0 and 2";
    EXPECT_EQ(task->Start(kHttpGet, nullptr), 0);
    task->Release();
}

TEST(NetLibLoadTest, UnsignedOrForeignSignedLibraryIsNeverLoaded) {
    testing_support::ScratchDir dir;
    for (const wchar_t* variant : {L"unsigned_netlib", L"foreign_netlib"}) {
        SCOPED_TRACE(std::string(variant, variant + wcslen(variant)));
        std::wstring path = dir / (std::wstring(variant) + L".dll");
        ASSERT_TRUE(CopyFileW(Paths::Join(Paths::Join(BinDir(), variant), L"VarUZ.dll").c_str(), path.c_str(), FALSE));
        CNetLibBinding binding;
        EXPECT_FALSE(binding.Load(path));
        EXPECT_EQ(binding.Factory(), nullptr);
        EXPECT_FALSE(CUpLoadMgr::Instance().LoadNetLib(path.c_str()));
        EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the library was mapped";
    }
    EXPECT_FALSE(CUpLoadMgr::Instance().LoadNetLib(nullptr));
    EXPECT_FALSE(CUpLoadMgr::Instance().LoadNetLib((dir / L"missing.dll").c_str()));
    EXPECT_TRUE(CUpLoadMgr::Instance().LoadNetLib(service_client::NetLibPath().c_str()));
}

TEST(RequestBodyTest, FormEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(FormEncode("aZ09-_.~"), "aZ09-_.~");
    EXPECT_EQ(FormEncode("a b+c=d&e/\"\n"), "a%20b%2Bc%3Dd%26e%2F%22%0A");
    EXPECT_EQ(FormEncode(std::string("\0\xff", 2)), "%00%FF");
    RequestBody empty = BuildRequestBody({}, {}, "B");
    EXPECT_EQ(empty.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(empty.bytes, "");
    RequestBody quoted = BuildRequestBody({{"a\"b", "v"}}, {{"f", "x", "C:\\d\\e\"vil\r\n.png", ""}}, "B");
    EXPECT_EQ(quoted.contentType, "multipart/form-data; boundary=B");
    EXPECT_EQ(quoted.bytes,
              "--B\r\nContent-Disposition: form-data; name=\"a_b\"\r\n\r\nv\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"e_vil__.png\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\nx\r\n--B--\r\n");
}

}  // namespace
