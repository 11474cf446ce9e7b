#include "tempfiles/TempPath.h"

namespace proxy {
namespace {
constexpr WideChar backslash = u'\\';
const WideText longUncPrefix = Widen("\\\\?\\UNC\\");
const WideText longPrefix = Widen("\\\\?\\");
}  // namespace

bool StartsWith(WideTextView text, WideTextView prefix) {
    return !prefix.empty() && text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

WideText StripLongPathPrefix(WideTextView path) {
    if (StartsWith(path, longUncPrefix)) return WideText(2, backslash) + WideText(path.substr(longUncPrefix.size()));
    if (StartsWith(path, longPrefix)) return WideText(path.substr(longPrefix.size()));
    return WideText(path);
}

WideText NormalizeSeparators(WideTextView path) {
    WideText text(path);
    const auto last = text.find_last_not_of(backslash);
    text.erase(last == WideText::npos ? 0 : last + 1);
    if (text.empty()) return text;

    const std::size_t keep = text.size() > 1 && text[0] == backslash && text[1] == backslash ? 2 : 0;
    const auto runEnd = text.find_first_not_of(backslash, keep);
    text.erase(keep, runEnd - keep);

    WideText result = text.substr(0, keep);
    result.reserve(text.size());
    for (std::size_t i = keep; i < text.size(); ++i) {
        if (text[i] == backslash && result.size() > keep && result.back() == backslash) continue;
        result.push_back(text[i]);
    }
    return result;
}

WideText NormalizePath(WideTextView path) { return NormalizeSeparators(StripLongPathPrefix(path)); }

}  // namespace proxy
