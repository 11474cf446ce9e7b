#pragma once
// Results of requests as one line of text, the same for what the kit's typed
// client answered (logged by the test UI program) and for the installer call
// made directly (in the test): numbers in decimal, texts as they are (7-bit,
// others as ?), lists as [a|b], groups with spaces between their members.

#include "uikit/RequestClient.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

inline std::string TypedText(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
std::string TypedText(T value) {
    if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<long long>(value));
    else
        return std::to_string(value);
}

template <typename... T>
std::string TypedText(const std::tuple<T...>& group) {
    std::string out;
    std::apply([&](const auto&... member) { ((out += (out.empty() ? "" : " ") + TypedText(member)), ...); }, group);
    return out;
}

template <typename A, typename B>
std::string TypedText(const std::pair<A, B>& pair) {
    return TypedText(std::tie(pair.first, pair.second));
}

// Handles as the numbers they are.
template <typename Handle>
    requires std::is_same_v<Handle, uikit::InstallHandle> || std::is_same_v<Handle, uikit::DatabaseHandle> ||
             std::is_same_v<Handle, uikit::RecordHandle>
std::string TypedText(Handle handle) {
    return std::to_string(handle.value);
}

inline std::string TypedText(const uikit::ComponentState& s) { return TypedText(std::tie(s.installed, s.action)); }
inline std::string TypedText(const uikit::FeatureState& s) {
    return TypedText(std::tie(s.status, s.installed, s.action));
}
inline std::string TypedText(const uikit::ComponentCost& c) {
    return TypedText(std::tie(c.status, c.drive, c.kilobytes, c.temporaryKilobytes, c.units));
}
inline std::string TypedText(const uikit::FeatureValidStates& s) { return TypedText(std::tie(s.status, s.mask)); }
inline std::string TypedText(const uikit::RecordString& s) { return TypedText(std::tie(s.status, s.text)); }
inline std::string TypedText(const uikit::ExtractedFile& f) { return TypedText(std::tie(f.name, f.path, f.whole)); }

template <typename T>
std::string TypedText(const std::vector<T>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + TypedText(list[i]);
    return out + "]";
}

}  // namespace testsupport
