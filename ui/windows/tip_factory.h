#pragma once

class CBaseTipWnd;
class IUninstallTask;

// The retention tip of a remedy (0 advertisements, 1 lost wallpaper beans, 2 paid dynamic wallpapers,
// 3 membership), not yet shown; null for any other index. The caller owns it.
CBaseTipWnd* CreateTipWnd(int remedyIndex, IUninstallTask* task);
