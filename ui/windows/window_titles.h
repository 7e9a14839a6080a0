#pragma once

// The windows' titles: what screen readers, the taskbar and window switchers name them by. The wizard's
// steps carry the uninstaller's name (the title band of the main window and of the message box); a tip
// carries its remedy's name (the card that opened it), a form the heading drawn at its top.
namespace WindowTitles {
constexpr wchar_t kUninstaller[] = L"Korvelia卸载";
// By remedy index (0 advertisements, 1 lost wallpaper beans, 2 paid dynamic wallpapers, 3 membership).
constexpr const wchar_t* kRemedies[] = {L"广告太多", L"壁纸豆丢失", L"动态壁纸收费", L"会员问题"};
constexpr wchar_t kPhoneForm[] = L"绑定手机号，免费领取200壁纸豆";
constexpr wchar_t kContactForm[] = L"会员问题？专属客服帮您解决";
}  // namespace WindowTitles
