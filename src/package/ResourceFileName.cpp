#include "package/ResourceFileName.h"

#include "common/TextCase.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace package {
namespace {

using proxy::WideText;
using proxy::UpperAscii;
using proxy::Widen;

// Windows opens these as devices whatever extension follows them.
bool IsDeviceName(const WideText& name) {
    WideText base = UpperAscii(name.substr(0, name.find(u'.')));
    base.erase(base.find_last_not_of(u' ') + 1);
    static constexpr std::array<std::string_view, 6> fixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (std::any_of(fixed.begin(), fixed.end(), [&](std::string_view device) { return base == Widen(device); }))
        return true;
    return base.size() == 4 && (base.starts_with(Widen("COM")) || base.starts_with(Widen("LPT"))) &&
           base[3] >= u'0' && base[3] <= u'9';
}

const char* Refusal(const WideText& name) {
    if (name.empty()) return "is empty";
    if (name.size() > 255) return "is longer than 255 characters";
    if (name.find_first_of(Widen("\\/")) != WideText::npos) return "holds a path separator";
    if (name.find(Widen("..")) != WideText::npos) return "holds \"..\"";
    if (name.find(u':') != WideText::npos) return "holds a drive or a stream (\":\")";
    const bool control = std::any_of(name.begin(), name.end(), [](proxy::WideChar c) { return c < 32; });
    if (control || name.find_first_of(Widen("<>\"|?*")) != WideText::npos)
        return "holds a character file names cannot hold";
    if (name.back() == u'.' || name.back() == u' ') return "ends in a dot or a space";
    if (IsDeviceName(name)) return "is a reserved device name";
    const std::size_t dot = name.rfind(u'.');
    if (dot == WideText::npos || dot == 0) return "has no extension";
    return nullptr;
}

}  // namespace

TableResult<void> CheckResourceFileName(const WideText& name) {
    if (const char* refusal = Refusal(name))
        return TableError{Widen("FileName \"") + name + Widen("\" ") + Widen(refusal)};
    return {};
}

}  // namespace package
