#include "host/CostedFolders.h"

#include <functional>
#include <optional>
#include <set>

namespace host {
namespace {

using proxy::WideChar;
using proxy::WideText;
using proxy::WideTextView;

constexpr WideChar kBackslash = '\\';

WideChar Lower(WideChar c) { return c >= 'A' && c <= 'Z' ? static_cast<WideChar>(c - 'A' + 'a') : c; }

// A path as compared: lower case, one trailing backslash.
WideText Comparable(WideTextView path) {
    WideText text;
    for (WideChar c : path) text.push_back(Lower(c));
    while (!text.empty() && text.back() == kBackslash) text.pop_back();
    text.push_back(kBackslash);
    return text;
}

// The target name of a DefaultDir: before ':', the long name after '|'; "." is the parent itself.
WideText TargetName(WideTextView defaultDir) {
    WideTextView target = defaultDir.substr(0, defaultDir.find(WideChar{':'}));
    if (const std::size_t bar = target.find(WideChar{'|'}); bar != WideTextView::npos) target = target.substr(bar + 1);
    if (target.empty() || (target.size() == 1 && target[0] == WideChar{'.'})) return {};
    return WideText(target) + kBackslash;
}

std::optional<WideText> Value(const std::map<WideText, WideText>& values, const WideText& name) {
    const auto found = values.find(name);
    if (found == values.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

}  // namespace

proxy::WideTextList CostedFolders(const std::vector<DirectoryRow>& rows, const std::map<WideText, WideText>& before,
                                  const std::map<WideText, WideText>& after) {
    std::map<WideText, const DirectoryRow*> byName;
    for (const DirectoryRow& row : rows) byName.emplace(row.directory, &row);
    std::map<WideText, std::optional<WideText>> defaults;
    std::set<WideText> visiting;
    // A parent chain that loops, or names a missing row, has no default.
    const std::function<std::optional<WideText>(const WideText&)> defaultOf =
        [&](const WideText& name) -> std::optional<WideText> {
        if (const auto known = defaults.find(name); known != defaults.end()) return known->second;
        const auto row = byName.find(name);
        if (row == byName.end() || !visiting.insert(name).second) return std::nullopt;
        std::optional<WideText> path = Value(before, name);
        if (!path) {
            const DirectoryRow& r = *row->second;
            if (r.parent.empty() || r.parent == r.directory) {
                // A root's DefaultDir names its source; its target is the root drive.
                path = Value(after, proxy::Widen("ROOTDRIVE"));
            } else if (const auto parent = defaultOf(r.parent)) {
                WideText base = *parent;
                if (!base.empty() && base.back() != kBackslash) base.push_back(kBackslash);
                path = base + TargetName(r.defaultDir);
            }
        }
        visiting.erase(name);
        defaults[name] = path;
        return path;
    };
    proxy::WideTextList costed;
    for (const DirectoryRow& row : rows) {
        const std::optional<WideText> now = Value(after, row.directory);
        const std::optional<WideText> expected = defaultOf(row.directory);
        if (now && expected && Comparable(*now) == Comparable(*expected)) costed.push_back(row.directory);
    }
    return costed;
}

}  // namespace host
