#pragma once
// What the wizard makes of a package's license file: RTF for a rich edit
// control, or plain text (UTF-8, UTF-16 with its byte-order mark, else read
// as Latin-1), or a refusal, after which the wizard goes on without a
// License page. The content decides, not the name: a ".rtf" that is not RTF
// is shown as text, with a note to log.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wizard {

// Larger than any license a person reads; a bigger file is refused unread.
inline constexpr std::size_t kLicenseLimit = 1024 * 1024;

struct License {
    bool rtf = false;
    std::string rtfBytes;  // when rtf: the file as it is
    std::wstring text;     // when not: the text, with CRLF line ends
};

struct LicenseRead {
    std::optional<License> license;  // nothing: refused
    std::wstring note;               // why it was refused, or what was made of it; empty when all is well
};

LicenseRead ReadLicense(std::string_view bytes, bool namedRtf);

}  // namespace wizard
