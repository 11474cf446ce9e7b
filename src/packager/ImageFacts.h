#pragma once
// What a file's bytes say about it as a Windows program: whether it is a PE
// image, for which machine and subsystem, whether it still carries its
// symbols or debug sections, the names it exports and the version of its
// version resource.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packager {

using Bytes = std::vector<std::uint8_t>;

struct ImageFacts {
    bool isImage = false;       // an MZ header leading to a PE header
    bool isDll = false;
    bool isConsole = false;     // subsystem 3: a console window opens with it
    bool is32Bit = false;       // machine i386
    bool unstripped = false;    // a COFF symbol table or .debug sections
    std::vector<std::string> exports;  // the names of its export table, as written there
    std::optional<std::wstring> version;  // "2.0.0.0" from VS_FIXEDFILEINFO
};

ImageFacts ReadImageFacts(const Bytes& bytes);

// Versions compared field by field ("2.0.0.0" against "2.0.0"); missing fields count as 0.
int CompareVersions(const std::wstring& left, const std::wstring& right);

// A file's bytes; nothing when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::wstring& path);

}  // namespace packager
