/*
 * Counts the units a stream name takes when packed, and turns a stored name back into readable
 * text. Both rest on the same 64-character alphabet: Packed gives a character's value and Unpacked
 * reverses it, so their ranges must change together.
 */
#include "packager/StreamName.h"

namespace packager {
namespace {

constexpr wchar_t kTableMark = 0x4840;
constexpr wchar_t kPairBase = 0x3800;
constexpr wchar_t kSingleBase = 0x4800;

// The 64 characters that pack, in their order: digits, upper case, lower case, '.', '_'.
std::optional<unsigned> Packed(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
    if (c >= L'a' && c <= L'z') return c - L'a' + 36;
    if (c == L'.') return 62;
    if (c == L'_') return 63;
    return std::nullopt;
}

wchar_t Unpacked(unsigned value) {
    if (value < 10) return static_cast<wchar_t>(L'0' + value);
    if (value < 36) return static_cast<wchar_t>(L'A' + value - 10);
    if (value < 62) return static_cast<wchar_t>(L'a' + value - 36);
    return value == 62 ? L'.' : L'_';
}

}  // namespace

std::size_t StoredNameUnits(const std::wstring& name) {
    std::size_t units = 0;
    // An optional is true when it holds a value, so '0', which packs as 0, counts too. "ab-c"
    // takes 3 units: the pair, the hyphen, the single c.
    for (std::size_t i = 0; i < name.size(); ++units)
        i += Packed(name[i]) && i + 1 < name.size() && Packed(name[i + 1]) ? 2 : 1;
    return units;
}

std::optional<std::wstring> DecodeStoredName(const std::wstring& stored) {
    if (!stored.empty() && stored[0] == kTableMark) return std::nullopt;
    std::wstring name;
    for (const wchar_t unit : stored) {
        if (unit >= kPairBase && unit < kSingleBase) {
            // The low six bits hold the first character: 0x3ACA gives 0x2CA, so 10 and 11, "AB".
            const unsigned pair = unit - kPairBase;
            name += Unpacked(pair & 0x3F);
            name += Unpacked((pair >> 6) & 0x3F);
        } else if (unit >= kSingleBase && unit < kTableMark) {
            name += Unpacked(unit - kSingleBase);
        } else {
            name += unit;
        }
    }
    return name;
}

}  // namespace packager
