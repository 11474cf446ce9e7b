#include "ActionData.h"

#include <cwctype>

namespace wizard {

namespace {

// The template with each [n] replaced by field n (empty beyond the record);
// anything else in brackets stays as written: such a template names fields only.
std::wstring FillFields(const std::wstring& pattern, const std::vector<std::wstring>& fields) {
    std::wstring text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::size_t end = i + 1;
        while (pattern[i] == L'[' && end < pattern.size() && std::iswdigit(pattern[end]) && end - i <= 4) ++end;
        if (pattern[i] != L'[' || end == i + 1 || end >= pattern.size() || pattern[end] != L']') {
            text += pattern[i];
            continue;
        }
        const std::size_t field = std::stoul(pattern.substr(i + 1, end - i - 1));
        if (field > 0 && field < fields.size()) text += fields[field];
        i = end;
    }
    return text;
}

}  // namespace

std::wstring ActionDataText(const std::wstring& formatted, const std::vector<std::wstring>& fields,
                            const std::wstring& actionTemplate) {
    if (!fields.empty() && !fields[0].empty()) return formatted;
    if (actionTemplate.empty()) return {};
    return FillFields(actionTemplate, fields);
}

}  // namespace wizard
