// Uploads through the upload manager's own binding of the network library.
#include <gtest/gtest.h>

#include "base/cipher.h"
#include "base/paths.h"
#include "base/text.h"
#include "cJSON.h"
#include "net/report_values.h"
#include "net/service_hosts.h"
#include "net/upload.h"
#include "net/varuz/request_body.h"
#include "tests/harness/testing.h"
#include "tests/net/service_client.h"
#include "tests/net/test_sink.h"

namespace {

using testing_support::BinDir;

std::wstring FeedbackUrl() {
    return std::wstring(L"http://") + ServiceHosts::Feedback() + L"/inst/uninst.php?from=korvel";
}

class UploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service_client::Reset()) << "the reference services do not answer";
        ASSERT_TRUE(CUpLoadMgr::Instance().LoadNetLib(service_client::NetLibPath().c_str()));
    }
};

TEST(UploadContentTypeTest, PictureTypesComeFromTheExtension) {
    EXPECT_EQ(CUpLoadMgr::PictureContentType(L"C:\\a\\shot.jpg"), "image/jpeg");
    EXPECT_EQ(CUpLoadMgr::PictureContentType(L"C:\\a\\shot.JPG"), "image/jpeg");
    EXPECT_EQ(CUpLoadMgr::PictureContentType(L"C:\\a\\shot.png"), "image/png");
    EXPECT_EQ(CUpLoadMgr::PictureContentType(L"C:\\a\\shot.tar.gif"), "image/gif");
    EXPECT_EQ(CUpLoadMgr::PictureContentType(L"C:\\a\\shot"), "");
}

TEST(UploadNotReadyTest, UploadNeedsArgumentsAndALibrary) {
    RecordingSink sink;
    UploadFieldList list = {0, nullptr};
    EXPECT_EQ(CUpLoadMgr::Instance().Upload(nullptr, &list, &sink), E_INVALIDARG);
    EXPECT_EQ(CUpLoadMgr::Instance().Upload(L"http://x/", nullptr, &sink), E_INVALIDARG);
    EXPECT_EQ(CUpLoadMgr::Instance().Upload(L"http://x/", &list, nullptr), E_INVALIDARG);
    EXPECT_EQ(CUpLoadMgr::Instance().Upload(L"http://x/", &list, &sink), E_FAIL) << "no library loaded";
}

TEST_F(UploadTest, SubmitAnswerSendsTheEncipheredAnswers) {
    CUploader uploader;
    uploader.SetMainProgram(Paths::Join(BinDir(), L"qalmex.exe").c_str());
    EXPECT_EQ(uploader.SubmitAnswer(L"1,3", L"me@example.com"), 1);
    auto requests = service_client::WaitForRequests("/inst/uninst.php", 1, 15000);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].query, "from=korvel");

    std::wstring text = uploader.AnswerText();
    EXPECT_EQ(text, L"{\"mid\":\"" + MachineIdText() +
                        L"\",\t\"appver\":\"6.3.12.1010\", \t\"modver\":\"\", \t\"check\":\"1,3\", \t\"contact\":"
                        L"\"me@example.com\" \t}");
    std::string field = WideToUtf8(DesEncryptText(text, L"tavnoreq"));
    ASSERT_FALSE(field.empty());
    EXPECT_EQ(requests[0].body, "unint_ask=" + FormEncode(field));
}

TEST_F(UploadTest, TypedQuotesAndLineBreaksKeepTheAnswerWellFormed) {
    CUploader uploader;
    EXPECT_EQ(uploader.SubmitAnswer(L"2", L"say \"hi\"\\ \r\nqq"), 1);
    std::string text = WideToUtf8(uploader.AnswerText());
    cJSON* json = cJSON_Parse(text.c_str());
    ASSERT_NE(json, nullptr) << text;
    const cJSON* contact = cJSON_GetObjectItemCaseSensitive(json, "contact");
    ASSERT_TRUE(cJSON_IsString(contact));
    EXPECT_STREQ(contact->valuestring, "say \"hi\"\\ \r\nqq");
    cJSON_Delete(json);
    EXPECT_EQ(service_client::WaitForRequests("/inst/uninst.php", 1, 15000).size(), 1u);
}

TEST_F(UploadTest, TooLongAnswerIsSentEmpty) {
    CUploader uploader;
    EXPECT_EQ(uploader.SubmitAnswer(L"1", std::wstring(400, L'\x4e2d')), 1);
    auto requests = service_client::WaitForRequests("/inst/uninst.php", 1, 15000);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "unint_ask=");
}

// The answer window may close while its upload is on the way: the answer that comes afterwards reaches no
// sink (it reached a destroyed one and the process crashed), and the manager still serves the next upload.
TEST_F(UploadTest, ASinkGoneBeforeTheAnswerIsNotCalled) {
    ASSERT_TRUE(service_client::SetAnswer("/inst/uninst.php", R"({"mode":"slow","delay":1,"body":"ok"})"));
    UploadField field = {"note", kUploadText, 0, "hello", nullptr};
    UploadFieldList list = {1, &field};
    RecordingSink detached;
    ASSERT_EQ(CUpLoadMgr::Instance().Upload(FeedbackUrl().c_str(), &list, &detached), S_OK);
    ASSERT_EQ(service_client::WaitForRequests("/inst/uninst.php", 1, 15000).size(), 1u);
    CUpLoadMgr::Instance().Detach(&detached);
    EXPECT_FALSE(detached.WaitFinal(3000)) << "the answer came a second after the request";

    {
        CUploader uploader;
        uploader.SubmitAnswer(L"1", L"me");
        ASSERT_EQ(service_client::WaitForRequests("/inst/uninst.php", 2, 15000).size(), 2u);
    }
    Sleep(2000);  // the uploader's answer comes meanwhile

    ASSERT_TRUE(service_client::SetAnswer("/inst/uninst.php", R"({"mode":"raw","body":"ok"})"));
    RecordingSink next;
    ASSERT_EQ(CUpLoadMgr::Instance().Upload(FeedbackUrl().c_str(), &list, &next), S_OK);
    ASSERT_TRUE(next.WaitFinal(15000));
    EXPECT_EQ(next.body, "ok");
}

TEST_F(UploadTest, FieldsGoInListOrderAndUnusableOnesAreSkipped) {
    const char picture[] = "JPEGBYTES";
    const char raw[] = "\x10\x20\x30";
    UploadField fields[] = {
        {"note", kUploadText, 0, "hello", nullptr},
        {"shot", kUploadPicture, 9, picture, L"C:\\pics\\Shot.JPG"},
        {"nopath", kUploadPicture, 9, picture, nullptr},
        {"dump", kUploadRaw, 3, raw, L"C:\\d\\dump.bin"},
        {"odd", 7, 0, "x", nullptr},
    };
    UploadFieldList list = {5, fields};
    RecordingSink sink;
    ASSERT_EQ(CUpLoadMgr::Instance().Upload(FeedbackUrl().c_str(), &list, &sink), S_OK);
    ASSERT_TRUE(sink.WaitFinal(15000));
    EXPECT_EQ(sink.LastState(), static_cast<DWORD>(kHttpFinished));
    EXPECT_EQ(sink.body, "ok");

    auto requests = service_client::Requests("/inst/uninst.php");
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].body;
    size_t note = body.find("name=\"note\"\r\n\r\nhello\r\n");
    size_t shot = body.find("name=\"shot\"; filename=\"Shot.JPG\"\r\nContent-Type: image/jpeg\r\n\r\nJPEGBYTES\r\n");
    size_t dump = body.find(
        "name=\"dump\"; filename=\"dump.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n"
        "\x10\x20\x30\r\n");
    ASSERT_NE(note, std::string::npos) << body;
    ASSERT_NE(shot, std::string::npos) << body;
    ASSERT_NE(dump, std::string::npos) << body;
    EXPECT_TRUE(note < shot && shot < dump);
    EXPECT_EQ(body.find("nopath"), std::string::npos);
    EXPECT_EQ(body.find("\"odd\""), std::string::npos);
}

TEST_F(UploadTest, NewUploadReleasesTheOlderWhoseLateEventsStillReachTheSink) {
    ASSERT_TRUE(service_client::SetAnswer("/inst/uninst.php", R"({"mode":"slow","delay":2,"body":"late"})"));
    UploadField field = {"unint_ask", kUploadText, 0, "a", nullptr};
    UploadFieldList list = {1, &field};
    RecordingSink sink;
    ASSERT_EQ(CUpLoadMgr::Instance().Upload(FeedbackUrl().c_str(), &list, &sink), S_OK);
    ASSERT_EQ(CUpLoadMgr::Instance().Upload(FeedbackUrl().c_str(), &list, &sink), S_OK);
    ASSERT_TRUE(sink.WaitFinalCount(2, 20000));
    EXPECT_NE(sink.finalTasks[0], sink.finalTasks[1]);
    EXPECT_EQ(service_client::Requests("/inst/uninst.php").size(), 2u);
}

}  // namespace
