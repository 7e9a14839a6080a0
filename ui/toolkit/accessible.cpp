#include "ui/toolkit/accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <utility>

#include "ui/toolkit/layer_group.h"

namespace {

RECT ControlScreenRect(HWND hwnd, ILayerControl* control) {
    RECT rect = control->GetRect();
    control->LocalToWindowRect(&rect);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A text without words (a message line before there is a message) gives a reader nothing to read.
bool IsEmptyText(ILayerControl* control) {
    return control->GetAccessibleRole() == ROLE_SYSTEM_STATICTEXT && control->GetAccessibleName().empty();
}

void AddVisibleControls(CLayerControlGroup* group, std::vector<AccessibleItem>* items) {
    const std::vector<ILayerControl*>& children = group->Children();
    for (size_t i = group->FirstUncoveredChild(); i < children.size(); ++i) {
        ILayerControl* child = children[i];
        if (!child->IsVisible() || !group->IsOnCurrentPage(child)) continue;
        if (child->GetKind() == kKindGroup)
            AddVisibleControls(static_cast<CLayerControlGroup*>(child), items);
        else if (!IsEmptyText(child))
            items->push_back({child, nullptr});
    }
}

// Inserts a native child window after the last listed control its top-left corner lies on.
void PlaceChildWindow(HWND hwnd, HWND child, std::vector<AccessibleItem>* items) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    POINT corner = {rect.left, rect.top};
    size_t at = items->size();
    for (size_t i = items->size(); i-- > 0;) {
        if (!(*items)[i].control) continue;
        RECT under = ControlScreenRect(hwnd, (*items)[i].control);
        if (PtInRect(&under, corner)) {
            at = i + 1;
            break;
        }
    }
    items->insert(items->begin() + static_cast<std::ptrdiff_t>(at), AccessibleItem{nullptr, child});
}

std::wstring WindowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], length + 1)));
    return text;
}

std::wstring EditHint(HWND edit) {
    wchar_t hint[260] = {};
    if (!SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint), ARRAYSIZE(hint))) return std::wstring();
    return hint;
}

HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Whether `control` is `ancestor` or lies inside it.
bool IsWithin(ILayerControl* control, ILayerControl* ancestor) {
    for (ILayerControl* c = control; c; c = c->GetParent())
        if (c == ancestor) return true;
    return false;
}

HRESULT ReturnChild(long id, VARIANT* out) {
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = id;
    return S_OK;
}

}  // namespace

namespace LayerAccessibility {

std::vector<AccessibleItem> Items(HWND hwnd, CLayerControlGroup* root) {
    std::vector<AccessibleItem> items;
    if (!root || !hwnd || !IsWindow(hwnd)) return items;
    AddVisibleControls(root, &items);
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) PlaceChildWindow(hwnd, child, &items);
    return items;
}

int ChildId(HWND hwnd, CLayerControlGroup* root, ILayerControl* control) {
    if (!control) return 0;
    std::vector<AccessibleItem> items = Items(hwnd, root);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].control == control) return static_cast<int>(i) + 1;
    return 0;
}

void RaiseEvent(DWORD event, HWND hwnd, CLayerControlGroup* root, ILayerControl* control) {
    int id = ChildId(hwnd, root, control);
    if (id > 0) NotifyWinEvent(event, hwnd, OBJID_CLIENT, id);
}

}  // namespace LayerAccessibility

// The client object of one toolkit window. Its children are simple elements (no objects of their own),
// addressed by the child ids of LayerAccessibility::ChildId. It asks its window for everything on every
// call and holds nothing of the tree, so it never reads a control that is gone; once the window is
// destroyed it answers CO_E_OBJNOTCONNECTED.
class CLayerAccessible final : public IAccessible {
public:
    explicit CLayerAccessible(IAccessibleSource* source) : m_source(source) {}

    void Disconnect() { m_source = nullptr; }

    // IUnknown. The interface id is __uuidof(IAccessible): mingw's liboleacc.a exports IID_IAccessible as
    // an import thunk, so when it is linked before libuuid the "IID" is the thunk's code.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0) delete this;
        return static_cast<ULONG>(refs);
    }

    // IDispatch: clients of MSAA call the IAccessible slots directly; late binding is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        return AccessibleObjectFromWindow(Window(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        *count = static_cast<long>(Items().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        if (FAILED(hr)) return hr;
        return hr == S_OK ? E_INVALIDARG : S_FALSE;  // self is no child; an element has no object
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return AnswerText(child, name, [this](const AccessibleItem* item) -> TextAnswer {
            if (!item) return WindowText(Window());
            return item->control ? item->control->GetAccessibleName() : EditName(item->window);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return AnswerText(child, value, [](const AccessibleItem* item) -> TextAnswer {
            if (!item) return TextAnswer(DISP_E_MEMBERNOTFOUND);
            return item->control ? item->control->GetAccessibleValue() : WindowText(item->window);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return AnswerText(child, description, [](const AccessibleItem* item) -> TextAnswer {
            if (!item || !item->control) return TextAnswer(S_FALSE);
            // A tooltip that says more than the name is what a sighted user learns by hovering.
            std::wstring tooltip = item->control->GetTooltip();
            return tooltip == item->control->GetAccessibleName() ? TextAnswer(S_FALSE) : TextAnswer(tooltip);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return AnswerNumber(child, role, [](const AccessibleItem* item) -> long {
            return !item ? ROLE_SYSTEM_DIALOG : item->control ? item->control->GetAccessibleRole() : ROLE_SYSTEM_TEXT;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return AnswerNumber(child, state, [this](const AccessibleItem* item) -> long {
            return !item ? WindowState() : item->control ? ControlState(item->control) : EditState(item->window);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help) *help = nullptr;
        return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
        if (shortcut) *shortcut = nullptr;
        return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        HWND focused = GetFocus();
        std::vector<AccessibleItem> items = Items();
        ILayerControl* control = m_source->AccessibleFocus();
        for (size_t i = 0; i < items.size(); ++i) {
            bool isFocused = items[i].window ? items[i].window == focused : control && items[i].control == control;
            if (isFocused) return ReturnChild(static_cast<long>(i) + 1, focus);
        }
        if (focused == Window()) return ReturnChild(CHILDID_SELF, focus);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        VariantInit(selection);
        return Alive() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action) *action = nullptr;
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        if (FAILED(hr)) return hr;
        if (hr == S_OK || !item.control) return S_FALSE;
        return ReturnText(item.control->GetDefaultAction(), action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT child) override {
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        return FAILED(hr) ? hr : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        if (FAILED(hr)) return hr;
        RECT rect = {};
        if (hr == S_OK) {
            GetClientRect(Window(), &rect);
            MapWindowPoints(Window(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        } else if (item.control) {
            rect = ControlScreenRect(Window(), item.control);
        } else {
            GetWindowRect(item.window, &rect);
        }
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        VariantInit(end);
        AccessibleItem item;
        HRESULT hr = Resolve(start, &item);
        if (FAILED(hr)) return hr;
        const long count = static_cast<long>(Items().size());
        const long from = hr == S_OK ? 0 : start.lVal;
        long to = 0;
        switch (direction) {
            case NAVDIR_FIRSTCHILD:
                to = hr == S_OK ? 1 : 0;
                break;
            case NAVDIR_LASTCHILD:
                to = hr == S_OK ? count : 0;
                break;
            case NAVDIR_NEXT:
                to = hr == S_OK ? 0 : from + 1;
                break;
            case NAVDIR_PREVIOUS:
                to = hr == S_OK ? 0 : from - 1;
                break;
            default:
                return E_NOTIMPL;  // spatial directions: a reader walks the reading order instead
        }
        if (to < 1 || to > count) return S_FALSE;
        return ReturnChild(to, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        POINT screen = {x, y};
        RECT window = {};
        GetWindowRect(Window(), &window);
        if (!PtInRect(&window, screen)) return S_FALSE;
        std::vector<AccessibleItem> items = Items();
        // Native children lie over the drawing; among controls the topmost under the point answers.
        for (size_t i = 0; i < items.size(); ++i) {
            RECT rect = {};
            if (items[i].window && GetWindowRect(items[i].window, &rect) && PtInRect(&rect, screen))
                return ReturnChild(static_cast<long>(i) + 1, out);
        }
        POINT client = screen;
        ScreenToClient(Window(), &client);
        ILayerControl* hit = m_source->AccessibleRoot()->ChildFromPoint(client.x, client.y);
        for (size_t i = 0; hit && i < items.size(); ++i)
            if (items[i].control == hit) return ReturnChild(static_cast<long>(i) + 1, out);
        return ReturnChild(CHILDID_SELF, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        if (FAILED(hr)) return hr;
        if (hr == S_OK || !item.control || item.control->GetDefaultAction().empty()) return DISP_E_MEMBERNOTFOUND;
        return item.control->DoDefaultAction() ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~CLayerAccessible() = default;

    bool Alive() const { return m_source && IsWindow(m_source->AccessibleWindow()); }
    HWND Window() const { return m_source->AccessibleWindow(); }
    std::vector<AccessibleItem> Items() const {
        return LayerAccessibility::Items(m_source->AccessibleWindow(), m_source->AccessibleRoot());
    }

    // A text property of the window or an element: the text, or the HRESULT to answer instead.
    struct TextAnswer {
        TextAnswer(std::wstring value) : text(std::move(value)) {}
        explicit TextAnswer(HRESULT code) : hr(code) {}
        HRESULT hr = S_OK;
        std::wstring text;
    };

    // The text getters' common path: `read` is given null for the window itself, else the element.
    template <typename Read>
    HRESULT AnswerText(const VARIANT& child, BSTR* out, Read read) const {
        if (out) *out = nullptr;
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        if (FAILED(hr)) return hr;
        TextAnswer answer = read(hr == S_OK ? nullptr : &item);
        return answer.hr == S_OK ? ReturnText(answer.text, out) : answer.hr;
    }

    // The number getters' common path (role, state): `read` is given null for the window itself, else the
    // element.
    template <typename Read>
    HRESULT AnswerNumber(const VARIANT& child, VARIANT* out, Read read) const {
        if (!out) return E_POINTER;
        VariantInit(out);
        AccessibleItem item;
        HRESULT hr = Resolve(child, &item);
        if (FAILED(hr)) return hr;
        return ReturnChild(read(hr == S_OK ? nullptr : &item), out);
    }

    // S_OK for the window itself, S_FALSE with `item` set for an element, or the error to return.
    HRESULT Resolve(const VARIANT& child, AccessibleItem* item) const {
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) return S_OK;
        std::vector<AccessibleItem> items = Items();
        if (child.lVal < 1 || child.lVal > static_cast<long>(items.size())) return E_INVALIDARG;
        *item = items[static_cast<size_t>(child.lVal) - 1];
        return S_FALSE;
    }

    long WindowState() const {
        long state = STATE_SYSTEM_FOCUSABLE;
        if (!IsWindowVisible(Window())) state |= STATE_SYSTEM_INVISIBLE;
        if (GetForegroundWindow() == Window()) state |= STATE_SYSTEM_FOCUSED;
        return state;
    }

    long ControlState(ILayerControl* control) const {
        long state = control->GetAccessibleState();
        if (!control->IsEnabled()) {
            state |= STATE_SYSTEM_UNAVAILABLE;
        } else if (!control->GetDefaultAction().empty()) {
            state |= STATE_SYSTEM_FOCUSABLE;
            if (control == m_source->AccessibleFocus()) state |= STATE_SYSTEM_FOCUSED;
        }
        return state;
    }

    static long EditState(HWND edit) {
        long state = STATE_SYSTEM_FOCUSABLE;
        if (!IsWindowEnabled(edit)) state = STATE_SYSTEM_UNAVAILABLE;
        if (GetFocus() == edit) state |= STATE_SYSTEM_FOCUSED;
        if (GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD) state |= STATE_SYSTEM_PROTECTED;
        return state;
    }

    // An edit box is named by its hint, or else by the control it lies on (the field it belongs to).
    std::wstring EditName(HWND edit) const {
        std::wstring hint = EditHint(edit);
        if (!hint.empty()) return hint;
        std::vector<AccessibleItem> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].window == edit && i > 0 && items[i - 1].control)
                return items[i - 1].control->GetAccessibleName();
        return std::wstring();
    }

    LONG m_refs = 1;
    IAccessibleSource* m_source;
};

CAccessibleHost::~CAccessibleHost() { Disconnect(nullptr); }

bool CAccessibleHost::AnswerGetObject(IAccessibleSource* source, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT) return false;
    if (!m_object) m_object = new CLayerAccessible(source);
    *result = LresultFromObject(__uuidof(IAccessible), wParam, m_object);
    return true;
}

void CAccessibleHost::ControlChanged(IAccessibleSource* source, DWORD event, ILayerControl* control) {
    HWND hwnd = source->AccessibleWindow();
    if (event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_HIDE) {
        AnnounceVisibility(source, event, control);
        return;
    }
    if (event != EVENT_OBJECT_VALUECHANGE) {
        LayerAccessibility::RaiseEvent(event, hwnd, source->AccessibleRoot(), control);
        return;
    }
    // A busy progress bar changes many times a second: readers get a few events, and always the last.
    const DWORD now = GetTickCount();
    if (!m_valueSent || now - m_lastValueEvent >= kValueEventGapMs) {
        m_valueSent = true;
        m_lastValueEvent = now;
        LayerAccessibility::RaiseEvent(event, hwnd, source->AccessibleRoot(), control);
        return;
    }
    bool known = false;
    for (ILayerControl* pending : m_pendingValues) known = known || pending == control;
    if (!known) m_pendingValues.push_back(control);
    if (!m_timerSet && SetTimer(hwnd, kEventTimer, kValueEventGapMs - (now - m_lastValueEvent), nullptr))
        m_timerSet = true;
}

// A control or a page (a group) that appears, or that is about to go: value events held back are sent
// first (the last value of a bar that goes with its page is heard), then each element of it is told,
// and the client object's children changed.
void CAccessibleHost::AnnounceVisibility(IAccessibleSource* source, DWORD event, ILayerControl* control) {
    HWND hwnd = source->AccessibleWindow();
    if (!hwnd || !IsWindow(hwnd)) return;
    if (event == EVENT_OBJECT_HIDE && !m_pendingValues.empty()) OnEventTimer(source);
    std::vector<AccessibleItem> items = LayerAccessibility::Items(hwnd, source->AccessibleRoot());
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].control && IsWithin(items[i].control, control))
            NotifyWinEvent(event, hwnd, OBJID_CLIENT, static_cast<LONG>(i) + 1);
    NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

void CAccessibleHost::OnEventTimer(IAccessibleSource* source) {
    HWND hwnd = source->AccessibleWindow();
    KillTimer(hwnd, kEventTimer);
    m_timerSet = false;
    m_lastValueEvent = GetTickCount();
    std::vector<ILayerControl*> pending;
    pending.swap(m_pendingValues);
    // ChildId compares the pointers with the live tree: a control removed meanwhile is simply not found.
    for (ILayerControl* control : pending)
        LayerAccessibility::RaiseEvent(EVENT_OBJECT_VALUECHANGE, hwnd, source->AccessibleRoot(), control);
}

void CAccessibleHost::Disconnect(IAccessibleSource* source) {
    if (source && m_timerSet) KillTimer(source->AccessibleWindow(), kEventTimer);
    m_timerSet = false;
    m_pendingValues.clear();
    if (!m_object) return;
    m_object->Disconnect();
    // Remote clients' stubs let go of the object now rather than when their process ends.
    CoDisconnectObject(static_cast<IAccessible*>(m_object), 0);
    m_object->Release();
    m_object = nullptr;
}
