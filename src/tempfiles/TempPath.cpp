#include "tempfiles/TempPath.h"

namespace proxy {
namespace {
constexpr WideChar kBackslash = u'\\';
const WideText kLongUncPrefix = Widen("\\\\?\\UNC\\");
const WideText kLongPrefix = Widen("\\\\?\\");
}  // namespace

bool StartsWith(WideTextView text, WideTextView prefix) {
    return !prefix.empty() && text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

WideText StripLongPathPrefix(WideTextView path) {
    // The UNC form is tried first because it also begins with the shorter prefix, which would
    // leave UNC\server\share.
    if (StartsWith(path, kLongUncPrefix)) return WideText(2, kBackslash) + WideText(path.substr(kLongUncPrefix.size()));
    if (StartsWith(path, kLongPrefix)) return WideText(path.substr(kLongPrefix.size()));
    return WideText(path);
}

WideText NormalizeSeparators(WideTextView path) {
    WideText text(path);
    const auto last = text.find_last_not_of(kBackslash);
    text.erase(last == WideText::npos ? 0 : last + 1);
    if (text.empty()) return text;

    const std::size_t keep = text.size() > 1 && text[0] == kBackslash && text[1] == kBackslash ? 2 : 0;
    const auto runEnd = text.find_first_not_of(kBackslash, keep);
    // The text now ends in another character, so runEnd is always found. For \\\srv\\a, keep is 2,
    // the third backslash goes here and the loop yields \\srv\a.
    text.erase(keep, runEnd - keep);

    WideText result = text.substr(0, keep);
    result.reserve(text.size());
    for (std::size_t i = keep; i < text.size(); ++i) {
        if (text[i] == kBackslash && result.size() > keep && result.back() == kBackslash) continue;
        result.push_back(text[i]);
    }
    return result;
}

WideText NormalizePath(WideTextView path) { return NormalizeSeparators(StripLongPathPrefix(path)); }

}  // namespace proxy
