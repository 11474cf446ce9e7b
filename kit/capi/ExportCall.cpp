/*
 * Checks the texts a C caller passes and copies them into strings. Limits are tested first, then
 * the pointers, then the characters. A failure is kept in the ExportCall while the result comes
 * back empty or partial, so the call must be tested before the result is used.
 */
#include "ExportCall.h"

#include "WireBounds.h"

namespace uikit::capi {

FailureText& SessionlessFailure() {
    static FailureText failures;
    return failures;
}

namespace {

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The index of the first unpaired surrogate, or length when there is none.
uikit_uint32 FirstUnpaired(const wchar_t* chars, uikit_uint32 length) {
    // A pair is stepped over as one: D83D DE00 moves i by two, while a lone DE00, or D83D as the
    // last character, is returned.
    for (uikit_uint32 i = 0; i < length; ++i) {
        if (IsHigh(chars[i]) && i + 1 < length && IsLow(chars[i + 1]))
            ++i;
        else if (IsHigh(chars[i]) || IsLow(chars[i]))
            return i;
    }
    return length;
}

}  // namespace

std::wstring ExportCall::Text(const wchar_t* chars, uikit_uint32 length, const wchar_t* what) {
    // The length is tested before the pointer, so an empty text may come with a null one.
    if (!*this || length == 0) return {};
    // Before a character is read: the length alone decides.
    if (auto over = TextOverBounds(length)) {
        Refuse(UIKIT_BAD_ARGUMENT, std::wstring(what) + L" " + *over);
        return {};
    }
    if (!Require(chars, what)) return {};
    if (const uikit_uint32 bad = FirstUnpaired(chars, length); bad != length) {
        Refuse(UIKIT_BAD_TEXT, std::wstring(what) + L" is not valid UTF-16: an unpaired surrogate at character " +
                                   std::to_wstring(bad));
        return {};
    }
    return std::wstring(chars, length);
}

std::vector<std::wstring> ExportCall::Texts(const wchar_t* const* texts, const uikit_uint32* lengths,
                                            uikit_uint32 count, const wchar_t* what) {
    std::vector<std::wstring> list;
    if (!*this || count == 0) return list;
    if (auto over = ListOverBounds(count)) {
        Refuse(UIKIT_BAD_ARGUMENT, std::wstring(what) + L" " + *over);
        return list;
    }
    if (!Require(texts, what) || !Require(lengths, what)) return list;
    list.reserve(count);
    for (uikit_uint32 i = 0; i < count && *this; ++i) {
        // Tested here as well as in Text so that the refusal names the element, as in "[2]"; Text
        // would name only the list.
        if (auto over = TextOverBounds(lengths[i])) {
            Refuse(UIKIT_BAD_ARGUMENT, std::wstring(what) + L"[" + std::to_wstring(i) + L"] " + *over);
            break;
        }
        list.push_back(Text(texts[i], lengths[i], what));
    }
    return list;
}

}  // namespace uikit::capi
