#pragma once
// Bounds that a program started under Wine must meet (start-up, connect,
// answer within N ms), times PROXY_TIME_FACTOR: a positive decimal, default 1,
// anything unreadable counting as 1, so that a slow machine can raise them all
// at once. Hang guards are not such bounds.

#include <chrono>
#include <cmath>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testsupport {

inline double TimeFactor() {
    const char* text = std::getenv("PROXY_TIME_FACTOR");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double factor = std::strtod(text, &end);
    return *end == '\0' && std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

inline std::chrono::milliseconds Scaled(std::chrono::milliseconds bound) {
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(static_cast<double>(bound.count()) * TimeFactor())));
}

#ifdef _WIN32
inline DWORD Scaled(DWORD milliseconds) {
    const double scaled = std::ceil(static_cast<double>(milliseconds) * TimeFactor());
    return scaled >= static_cast<double>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(scaled);
}
#endif

}  // namespace testsupport
