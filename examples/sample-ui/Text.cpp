/*
 * Fills numbered patterns, shortens name lists by way of that filling, and parses fields as whole
 * decimal numbers, keeping no state between calls.
 */
#include "Text.h"

#include <cwchar>
#include <vector>

namespace wizard {

std::wstring Format(const wchar_t* pattern, std::initializer_list<std::wstring> arguments) {
    const std::vector<std::wstring> values(arguments);
    std::wstring out;
    for (const wchar_t* p = pattern; *p; ++p) {
        if (p[0] == L'%' && p[1] >= L'1' && p[1] <= L'9') {
            const std::size_t index = static_cast<std::size_t>(p[1] - L'1');
            // A placeholder without an argument vanishes; inserted arguments are not scanned
            // again.
            if (index < values.size()) out += values[index];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::wstring ShortList(const std::vector<std::wstring>& names, std::size_t shown, const wchar_t* morePattern) {
    // One left out would take the room of its name: then every name is shown.
    if (names.size() <= shown + 1) shown = names.size();
    std::wstring joined;
    for (std::size_t i = 0; i < shown; ++i) joined += (i ? L", " : L"") + names[i];
    if (shown == names.size()) return joined;
    // With shown 3, four names are all listed; five give the first three and a count of 2.
    return Format(morePattern, {joined, std::to_wstring(names.size() - shown)});
}

std::int64_t Number(const std::wstring& field) {
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(field.c_str(), &end, 10);
    // Trailing characters make the whole field 0: "12a" does not count as 12.
    return end && *end == L'\0' ? value : 0;
}

}  // namespace wizard
