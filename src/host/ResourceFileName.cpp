#include "host/ResourceFileName.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace host {
namespace {

std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
    return text;
}

// Windows opens these as devices whatever extension follows them.
bool IsDeviceName(const std::wstring& name) {
    std::wstring base = Upper(name.substr(0, name.find(L'.')));
    base.erase(base.find_last_not_of(L' ') + 1);
    static constexpr std::array<const wchar_t*, 6> fixed = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find(fixed.begin(), fixed.end(), base) != fixed.end()) return true;
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'0' &&
           base[3] <= L'9';
}

}  // namespace

std::optional<std::wstring> RefusalOfResourceFileName(const std::wstring& name) {
    if (name.empty()) return L"is empty";
    if (name.size() > 255) return L"is longer than 255 characters";
    if (name.find_first_of(L"\\/") != std::wstring::npos) return L"holds a path separator";
    if (name.find(L"..") != std::wstring::npos) return L"holds \"..\"";
    if (name.find(L':') != std::wstring::npos) return L"holds a drive or a stream (\":\")";
    const bool control = std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < 32; });
    if (control || name.find_first_of(L"<>\"|?*") != std::wstring::npos) return L"holds a character file names cannot hold";
    if (name.back() == L'.' || name.back() == L' ') return L"ends in a dot or a space";
    if (IsDeviceName(name)) return L"is a reserved device name";
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) return L"has no extension";
    return std::nullopt;
}

}  // namespace host
