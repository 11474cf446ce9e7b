#pragma once
// How much slower than a quiet machine this one may be: the bounds that a
// program started under Wine must meet in a test are multiplied by the
// positive decimal in PROXY_TIME_FACTOR (1 when unset or unreadable), so a
// loaded machine raises them in one place. Hang guards are not scaled.

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace testsupport {

inline double TimeFactor() {
    static const double factor = [] {
        const char* text = std::getenv("PROXY_TIME_FACTOR");
        if (!text || !*text) return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return *end == '\0' && std::isfinite(value) && value > 0 ? value : 1.0;
    }();
    return factor;
}

inline std::chrono::milliseconds Scaled(std::chrono::milliseconds bound) {
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::ceil(bound.count() * TimeFactor())));
}

inline DWORD Scaled(DWORD boundMs) {
    const double scaled = std::ceil(boundMs * TimeFactor());
    // INFINITE stays out of reach of a scaled bound.
    return scaled >= static_cast<double>(INFINITE - 1) ? INFINITE - 1 : static_cast<DWORD>(scaled);
}

// A scaled bound as the texts that quote it write it: "1500 ms".
inline std::string ScaledText(DWORD boundMs) { return std::to_string(Scaled(boundMs)) + " ms"; }

}  // namespace testsupport
