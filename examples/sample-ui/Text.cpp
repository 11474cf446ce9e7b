/*
 * Fills numbered placeholders and reads decimal fields.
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
            // A number without an argument vanishes: "%1-%2" with only "a" gives "a-". Inserted
            // text is not scanned again, so a % in it stays.
            if (index < values.size()) out += values[index];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::int64_t Number(const std::wstring& field) {
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(field.c_str(), &end, 10);
    // One stray character voids the field: "12x" gives 0, not 12.
    return end && *end == L'\0' ? value : 0;
}

}  // namespace wizard
