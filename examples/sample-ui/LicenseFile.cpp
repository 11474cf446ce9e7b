/*
 * Turns the bytes of a license into untouched RTF, text with CRLF line ends, or a refusal with its
 * reason. ReadLicense tries the encodings in a fixed order: byte-order marks, then the zero-byte
 * guess, then RTF, and last UTF-8 with Latin-1 as the fallback. Text from each of these paths
 * meets the same blank check and line-end conversion.
 */
#include "LicenseFile.h"

#include "Utf8.h"

#include <algorithm>

namespace wizard {

namespace {

// An LF gets a CR only when none stands before it: "a\nb\r\nc" becomes "a\r\nb\r\nc".
std::wstring WithCrLf(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
        out += text[i];
    }
    return out;
}

bool Blank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; });
}

// UTF-16 without its byte-order mark: zeros in every odd byte of the start.
bool LooksLikeUtf16(std::string_view bytes) {
    // Rounded down to whole pairs and capped at 64, so 7 bytes test offsets 1, 3 and 5.
    const std::size_t probe = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 64);
    if (probe < 2) return false;
    for (std::size_t i = 1; i < probe; i += 2)
        if (bytes[i] != '\0') return false;
    return true;
}

}  // namespace

LicenseRead ReadLicense(std::string_view bytes, bool namedRtf) {
    if (bytes.size() > kLicenseLimit)
        return {std::nullopt, L"larger than " + std::to_wstring(kLicenseLimit / 1024) + L" KB: not shown"};
    LicenseRead read;
    License license;
    std::wstring text;
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        text = DecodeUtf16(bytes.substr(2));
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        return {std::nullopt, L"big-endian UTF-16 is not read: not shown"};
    } else if (LooksLikeUtf16(bytes)) {
        text = DecodeUtf16(bytes);
        read.note = L"UTF-16 without a byte-order mark";
    } else {
        const std::string_view body = WithoutUtf8Bom(bytes);
        if (body.substr(0, 5) == "{\\rtf") {
            license.rtf = true;
            license.rtfBytes = std::string(body);
            read.license = std::move(license);
            return read;
        }
        // Has to follow the UTF-16 tests, since plain English in UTF-16 is full of zero bytes.
        if (body.find('\0') != std::string_view::npos) return {std::nullopt, L"neither text nor RTF: not shown"};
        if (std::optional<std::wstring> utf8 = DecodeUtf8(body)) {
            text = std::move(*utf8);
        } else {
            text.assign(body.begin(), body.end());
            // A signed char widens 0xE9 to 0xFFE9; going through unsigned char brings back 0x00E9.
            for (wchar_t& c : text) c = static_cast<wchar_t>(static_cast<unsigned char>(c));
            read.note = L"not valid UTF-8, read as Latin-1";
        }
    }
    if (Blank(text)) return {std::nullopt, L"empty: not shown"};
    if (namedRtf) read.note = L"named RTF but is not RTF, shown as text" + (read.note.empty() ? L"" : L" (" + read.note + L")");
    license.text = WithCrLf(text);
    read.license = std::move(license);
    return read;
}

}  // namespace wizard
