// What a screen reader meets in the retention tips and their forms: every element that can be pressed
// or read says what it is, and pictures drawn as buttons for their look are graphics that do nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/harness/msaa_reading.h"
#include "ui/toolkit/ui_resources.h"
#include "ui/windows/base_tip_wnd.h"
#include "ui/windows/lost_feedback_wnd.h"
#include "ui/windows/tip_factory.h"

namespace {

struct ComScope {
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
};

struct OwnedSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwned(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<OwnedSearch*>(param);
    if (GetWindow(hwnd, GW_OWNER) == search->owner) search->found.push_back(hwnd);
    return TRUE;
}

// The tip and the forms it carries over its body (owned windows of this thread).
std::vector<HWND> TipWindows(HWND tip) {
    OwnedSearch search = {tip, {tip}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Pressable(long role) {
    return role == ROLE_SYSTEM_PUSHBUTTON || role == ROLE_SYSTEM_CHECKBUTTON || role == ROLE_SYSTEM_LINK;
}

// One line per element of `hwnd` that breaks the rule: an element with an action, of a pressable role or
// a text without a name, or a graphic with an action.
std::vector<std::wstring> Offences(HWND hwnd) {
    std::vector<std::wstring> offences;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return {L"no client object"};
    long count = 0;
    object->get_accChildCount(&count);
    for (long id = 1; id <= count; ++id) {
        VARIANT role;
        VariantInit(&role);
        object->get_accRole(Msaa::Child(id), &role);
        const std::wstring name = Msaa::Text([&](BSTR* text) { return object->get_accName(Msaa::Child(id), text); });
        const std::wstring action =
            Msaa::Text([&](BSTR* text) { return object->get_accDefaultAction(Msaa::Child(id), text); });
        const std::wstring where = L"child " + std::to_wstring(id) + L" role " + std::to_wstring(role.lVal);
        const bool speaks = Pressable(role.lVal) || role.lVal == ROLE_SYSTEM_STATICTEXT || !action.empty();
        if (name.empty() && speaks) offences.push_back(where + L": no name");
        if (role.lVal == ROLE_SYSTEM_GRAPHIC && !action.empty()) offences.push_back(where + L": a graphic with action");
    }
    object->Release();
    return offences;
}

}  // namespace

TEST(TipAccessibleTest, EveryPressableElementOfTheTipsHasANameAndDecorationsHaveNoAction) {
    static UiResources ui;
    ComScope com;
    struct Case {
        int remedy;
        std::vector<int> shownGroups;  // hidden pages shown too, so that their controls are read
    };
    const Case cases[] = {
        {0, {}},
        {1, {LostFeedbackWnd::kPageTwo}},
        {2, {TipIds::kContent}},  // the page after the phone was bound, under its form
        {3, {TipIds::kContent}},  // the thanks after the contact form was sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "remedy " << c.remedy);
        std::unique_ptr<CBaseTipWnd> tip(CreateTipWnd(c.remedy, nullptr));
        ASSERT_TRUE(tip);
        ASSERT_TRUE(tip->CreateLayer());
        for (int id : c.shownGroups) {
            ILayerControl* group = tip->RootView()->FindChild(id);
            ASSERT_TRUE(group) << "group " << id;
            group->SetVisible(TRUE, FALSE);
        }
        const std::vector<HWND> windows = TipWindows(tip->Handle());
        for (HWND hwnd : windows) {
            wchar_t title[64] = {};
            GetClassNameW(hwnd, title, 64);
            for (const std::wstring& offence : Offences(hwnd))
                ADD_FAILURE() << testing::PrintToString(std::wstring(title) + L" " + offence);
        }
        EXPECT_LE(c.remedy < 2 ? 1u : 2u, windows.size());  // the tips of remedies 2 and 3 carry a form
        tip->DestroyWnd();
    }
}
