#include "packager/ImageFacts.h"

#include "base/Holders.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace packager {
namespace {

template <typename T>
std::optional<T> At(const Bytes& bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The version resource is read by the version API, which takes a file: the
// bytes go to a temporary file that is deleted at once.
std::optional<std::wstring> VersionOf(const Bytes& bytes) {
    wchar_t folder[MAX_PATH + 1], path[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"eup", 0, path)) return std::nullopt;
    std::optional<std::wstring> version;
    {
        proxy::UniqueFile file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY,
                                           nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size()) {
            DeleteFileW(path);
            return std::nullopt;
        }
    }
    DWORD ignored = 0;
    if (const DWORD size = GetFileVersionInfoSizeW(path, &ignored)) {
        std::vector<char> block(size);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (GetFileVersionInfoW(path, 0, size, block.data()) &&
            VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
            length >= sizeof(VS_FIXEDFILEINFO))
            version = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                      std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                      std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                      std::to_wstring(LOWORD(fixed->dwFileVersionLS));
    }
    DeleteFileW(path);
    return version;
}

// The file offset of a relative virtual address, through the section that holds it.
std::optional<std::size_t> FileOffset(const Bytes& bytes, std::size_t sectionTable, std::size_t sections,
                                      std::uint32_t rva) {
    for (std::size_t i = 0; i < sections; ++i) {
        const std::size_t at = sectionTable + i * 40;
        const auto virtualSize = At<std::uint32_t>(bytes, at + 8);
        const auto address = At<std::uint32_t>(bytes, at + 12);
        const auto rawSize = At<std::uint32_t>(bytes, at + 16);
        const auto raw = At<std::uint32_t>(bytes, at + 20);
        if (!virtualSize || !address || !rawSize || !raw) return std::nullopt;
        if (rva >= *address && rva - *address < std::max(*virtualSize, *rawSize)) {
            if (rva - *address >= *rawSize) return std::nullopt;  // in the zero-filled tail, not in the file
            return std::size_t{*raw} + (rva - *address);
        }
    }
    return std::nullopt;
}

// The names of the export table; none when it is missing or cut short.
std::vector<std::string> ExportNames(const Bytes& bytes, std::size_t optional, std::size_t sectionTable,
                                     std::size_t sections) {
    const auto magic = At<std::uint16_t>(bytes, optional);
    if (!magic || (*magic != 0x10B && *magic != 0x20B)) return {};
    const bool wide = *magic == 0x20B;  // PE32+: 64-bit fields push the data directories 16 bytes on
    const auto directoryCount = At<std::uint32_t>(bytes, optional + (wide ? 108 : 92));
    const auto exportRva = At<std::uint32_t>(bytes, optional + (wide ? 112 : 96));
    if (!directoryCount || *directoryCount < 1 || !exportRva || *exportRva == 0) return {};
    const std::optional<std::size_t> directory = FileOffset(bytes, sectionTable, sections, *exportRva);
    if (!directory) return {};
    const auto count = At<std::uint32_t>(bytes, *directory + 24);
    const auto namesRva = At<std::uint32_t>(bytes, *directory + 32);
    if (!count || !namesRva) return {};
    const std::optional<std::size_t> names = FileOffset(bytes, sectionTable, sections, *namesRva);
    // A count beyond what the file can hold is a broken table, not a reason to loop for long.
    if (!names || *count > (bytes.size() - std::min(bytes.size(), *names)) / 4) return {};
    std::vector<std::string> exported;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto nameRva = At<std::uint32_t>(bytes, *names + i * 4);
        const std::optional<std::size_t> name = nameRva ? FileOffset(bytes, sectionTable, sections, *nameRva) : std::nullopt;
        if (!name) return {};
        const auto end = std::find(bytes.begin() + *name, bytes.end(), std::uint8_t{0});
        if (end == bytes.end()) return {};
        exported.emplace_back(bytes.begin() + *name, end);
    }
    return exported;
}

std::vector<unsigned long> Fields(const std::wstring& version) {
    std::vector<unsigned long> fields;
    std::wstringstream stream(version);
    std::wstring part;
    while (std::getline(stream, part, L'.')) fields.push_back(std::wcstoul(part.c_str(), nullptr, 10));
    return fields;
}

}  // namespace

ImageFacts ReadImageFacts(const Bytes& bytes) {
    ImageFacts facts;
    if (At<std::uint16_t>(bytes, 0) != 0x5A4D) return facts;  // "MZ"
    const std::optional<std::uint32_t> pe = At<std::uint32_t>(bytes, 0x3C);
    if (!pe || At<std::uint32_t>(bytes, *pe) != 0x00004550) return facts;  // "PE\0\0"
    const std::size_t coff = *pe + 4;
    const auto machine = At<std::uint16_t>(bytes, coff);
    const auto sections = At<std::uint16_t>(bytes, coff + 2);
    const auto symbols = At<std::uint32_t>(bytes, coff + 8);
    const auto symbolCount = At<std::uint32_t>(bytes, coff + 12);
    const auto optionalSize = At<std::uint16_t>(bytes, coff + 16);
    const auto characteristics = At<std::uint16_t>(bytes, coff + 18);
    const std::size_t optional = coff + 20;
    const auto subsystem = At<std::uint16_t>(bytes, optional + 68);  // the same offset in PE32 and PE32+
    if (!machine || !sections || !symbols || !symbolCount || !optionalSize || !characteristics || !subsystem)
        return facts;
    facts.isImage = true;
    facts.is32Bit = *machine == 0x014C;
    facts.isDll = (*characteristics & 0x2000) != 0;
    facts.isConsole = *subsystem == 3;
    facts.unstripped = *symbols != 0 || *symbolCount != 0;
    // Section names longer than eight characters (".debug_info") are "/<offset>" into the string table.
    const std::size_t table = optional + *optionalSize;
    for (std::size_t i = 0; i < *sections; ++i) {
        const std::size_t at = table + i * 40;
        if (at + 8 > bytes.size()) break;
        const std::string name(reinterpret_cast<const char*>(bytes.data() + at), 8);
        if (name.rfind(".debug", 0) == 0 || name[0] == '/') facts.unstripped = true;
    }
    facts.exports = ExportNames(bytes, optional, table, *sections);
    facts.version = VersionOf(bytes);
    return facts;
}

int CompareVersions(const std::wstring& left, const std::wstring& right) {
    std::vector<unsigned long> a = Fields(left), b = Fields(right);
    a.resize(std::max(a.size(), b.size()));
    b.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

std::optional<Bytes> ReadWholeFile(const std::wstring& path) {
    proxy::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    Bytes bytes;
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    return bytes;
}

}  // namespace packager
