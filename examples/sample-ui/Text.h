#pragma once
// Small text helpers: filling a pattern's %1, %2, ..., a list cut short with
// its count, and reading a number out of a record field.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wizard {

// The pattern with %1 to %9 replaced by the arguments in order.
std::wstring Format(const wchar_t* pattern, std::initializer_list<std::wstring> arguments);

// The names joined by ", ", the first shown of them; when two or more are
// left out, morePattern with the joined ones as %1 and how many are left out
// as %2 (a single one left out is named instead).
std::wstring ShortList(const std::vector<std::wstring>& names, std::size_t shown, const wchar_t* morePattern);

// A field's signed decimal number; 0 when it is empty or not a number.
std::int64_t Number(const std::wstring& field);

}  // namespace wizard
