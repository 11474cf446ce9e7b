#pragma once
// Small text helpers: filling a pattern's %1, %2, ... and reading a number
// out of a record field.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace wizard {

// The pattern with %1 to %9 replaced by the arguments in order.
std::wstring Format(const wchar_t* pattern, std::initializer_list<std::wstring> arguments);

// A field's signed decimal number; 0 when it is empty or not a number.
std::int64_t Number(const std::wstring& field);

}  // namespace wizard
