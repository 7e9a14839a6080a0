#include "ui/windows/leaving_answers.h"

std::wstring JoinTickedReasons(const std::vector<bool>& ticked, wchar_t separator) {
    std::wstring joined;
    for (size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i]) continue;
        if (!joined.empty()) joined += separator;
        joined += std::to_wstring(i + 1);
    }
    return joined;
}
