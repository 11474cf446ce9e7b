#include "services/CustomActionRunner.h"

#include "common/MsiHandleHolder.h"
#include "database/BinaryField.h"
#include "database/MsiTableReader.h"
#include "services/RecordServices.h"
#include "tempfiles/TempFolderManager.h"

#include <optional>

namespace proxy {
namespace {

constexpr int kPropertyFromFormattedText = 0x33;
constexpr int kLibraryInBinaryTable = 0x01;
constexpr int kKindBits = 0x3F;  // higher bits are scheduling and return options
// The library's own pipe server: never run as a custom action of the UI program.
const WideText kHandleAccessServer = Widen("EmbeddedUIInstallHandleAccessServer");

using CustomActionEntry = UINT(WINAPI*)(MSIHANDLE);

// A decimal 32-bit number, an optional minus sign and digits only; anything
// else (empty, letters, junk, out of range) makes the row unusable.
std::optional<std::int32_t> ParseType(const WideText& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) i = 1;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
        value = value * 10 + (text[i] - u'0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The export name as the loader wants it: the low byte of every code unit.
std::string ExportName(const WideText& target) {
    std::string name;
    name.reserve(target.size());
    for (WideChar unit : target) name.push_back(static_cast<char>(static_cast<unsigned char>(unit & 0xFF)));
    return name;
}

// Deletes a file when the scope ends, whichever way it ends.
struct FileRemover {
    const WideText& path;
    ~FileRemover() { DeleteFileW(path.c_str()); }
};

std::int32_t RunLibraryAction(MSIHANDLE install, const WideText& source, const WideText& target) {
    if (target == kHandleAccessServer) return 0;
    const PathResult path = CreateTempFile(source);
    if (!path) return -1;
    // Destroyed in reverse: the module is freed, then the file deleted.
    const FileRemover remover{*path};
    {
        // Whatever arrives is what gets loaded.
        const UniqueMsiHandle database(MsiGetActiveDatabase(install));
        if (const UniqueMsiHandle row = FetchBinaryRow(database.get(), source)) WriteBinaryField(row.get(), 1, *path);
    }
    const UniqueModule module(LoadLibraryExW(path->c_str(), nullptr, 0));
    if (!module) return -1;
    const auto entry = reinterpret_cast<CustomActionEntry>(
        reinterpret_cast<void*>(GetProcAddress(module.get(), ExportName(target).c_str())));
    if (!entry) return -1;
    return static_cast<std::int32_t>(entry(install));
}

std::int32_t Run(const WideText& actionName, MSIHANDLE install) {
    WideText source, target;
    std::optional<std::int32_t> type;
    {
        TableRows read = MsiTableReader::OnInstallation(install).ReadTable(
            Widen("CustomAction"), WideTextList{Widen("Type"), Widen("Source"), Widen("Target")}, {}, Widen("`Action` = ?"), {actionName});
        if (read.rows.empty()) return 0;
        std::vector<WideText>& row = read.rows.front();
        type = ParseType(row[0]);
        source = std::move(row[1]);
        target = std::move(row[2]);
    }
    if (!type) return 0;
    switch (*type & kKindBits) {
    case kPropertyFromFormattedText:
        // The installer's answer is not passed on.
        MsiSetPropertyW(install, source.c_str(), FormatText(install, target).c_str());
        return 0;
    case kLibraryInBinaryTable: return RunLibraryAction(install, source, target);
    default: return 0;
    }
}

}  // namespace

std::int32_t RunCustomAction(const WideText& actionName, MSIHANDLE install) {
    try {
        return Run(actionName, install);
    } catch (...) {
        // Only an allocation can fail here; the holders have cleaned up.
        return -1;
    }
}

}  // namespace proxy
