// A machine on which none of the skin's faces exist: the prefix's font substitutes for them (made by
// scripts/wine-prefix.sh) are taken away for the test and put back after it. The silent run still
// removes the product, and the wizard still shows its main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/paths.h"
#include "base/product.h"
#include "base/registry.h"
#include "tests/harness/testing.h"

namespace {

using testing_support::kInstallDir;
using testing_support::RunChild;
using testing_support::UninstallLogPath;
using testing_support::UninstallLogText;

// The substitutes are the system's: read in the native view, as the system's font code reads them.
constexpr wchar_t kSubstitutesKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
// Generous bounds for a run that takes a few seconds; a run that crashed or hangs never gets there.
constexpr DWORD kBoundMs = 90000;
bool LogHas(const char* text) { return UninstallLogText().find(text) != std::string::npos; }
bool WaitForLog(const char* text, DWORD timeoutMs) {
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < timeoutMs; Sleep(200))
        if (LogHas(text)) return true;
    return LogHas(text);
}

struct SavedValue {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

class NoFontSubstitutesE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Registry::OpenKey(HKEY_LOCAL_MACHINE, kSubstitutesKey, KEY_READ | KEY_SET_VALUE, &m_key,
                                    Registry::RegView::Native64),
                  ERROR_SUCCESS);
        for (const std::wstring& name : Substitutes()) {
            SavedValue value{name};
            DWORD size = 0;
            if (RegQueryValueExW(m_key.Get(), name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
                continue;
            value.data.resize(size);
            if (RegQueryValueExW(m_key.Get(), name.c_str(), nullptr, &value.type, value.data.data(), &size) !=
                ERROR_SUCCESS)
                continue;
            m_saved.push_back(value);
            RegDeleteValueW(m_key.Get(), name.c_str());
        }
        ASSERT_TRUE(Substitutes().empty());
        DeleteFileW(UninstallLogPath().c_str());
        ASSERT_TRUE(testing_support::InstallProduct(kInstallDir));
    }
    void TearDown() override {
        if (HWND main = FindWindowW(Product::kMainWindowClass, nullptr)) PostMessageW(main, WM_CLOSE, 0, 0);
        WaitForLog("CMainWnd::OnClose finish", 10000);
        testing_support::RemoveInstalledProduct();
        for (const SavedValue& value : m_saved)
            RegSetValueExW(m_key.Get(), value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
    }
    static std::vector<std::wstring> Substitutes() {
        return Registry::ValueNames(HKEY_LOCAL_MACHINE, kSubstitutesKey, 256, MAXDWORD, Registry::RegView::Native64);
    }
    static std::wstring Uninstaller() { return L"\"" + Paths::Join(kInstallDir, L"Uninstall.exe") + L"\""; }

    ScopedRegKey m_key;
    std::vector<SavedValue> m_saved;
};

TEST_F(NoFontSubstitutesE2ETest, SilentRunRemovesTheProduct) {
    DWORD code = 1;
    ASSERT_TRUE(RunChild(Uninstaller() + L" /S", kBoundMs, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitForLog("CMainWnd::OnClose finish", kBoundMs)) << UninstallLogText();
    EXPECT_FALSE(LogHas("unhandled exception")) << UninstallLogText();
    EXPECT_FALSE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe"))) << "the product was not removed";
}

TEST_F(NoFontSubstitutesE2ETest, WizardShowsItsMainWindow) {
    DWORD code = 1;
    // The first start hands over to its copy and ends; the copy shows the wizard.
    ASSERT_TRUE(RunChild(Uninstaller(), kBoundMs, &code));
    HWND main = nullptr;
    for (ULONGLONG start = GetTickCount64(); GetTickCount64() - start < kBoundMs && !main; Sleep(200)) {
        HWND found = FindWindowW(Product::kMainWindowClass, nullptr);
        if (found && IsWindowVisible(found)) main = found;
        if (LogHas("unhandled exception")) break;
    }
    ASSERT_NE(main, nullptr) << "no visible main window\n" << UninstallLogText();
    RECT rect = {};
    ASSERT_TRUE(GetWindowRect(main, &rect));
    EXPECT_EQ(rect.right - rect.left, 542);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForLog("CMainWnd::OnClose finish", kBoundMs)) << UninstallLogText();
    EXPECT_TRUE(Paths::Exists(Paths::Join(kInstallDir, L"qalmex.exe"))) << "closing the wizard removed the product";
}

}  // namespace
