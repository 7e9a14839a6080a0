#pragma once
#include <string>
#include <vector>

// The ticked leaving reasons as the two services want them: their numbers (1-6, in box order) joined by
// `separator` ("1|3|6" for the web service, "1,3,6" for the answer upload); empty when none is ticked.
std::wstring JoinTickedReasons(const std::vector<bool>& ticked, wchar_t separator);
