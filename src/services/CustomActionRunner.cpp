#include "services/CustomActionRunner.h"

#include "common/Holders.h"
#include "database/MsiTableReader.h"
#include "database/Query.h"
#include "database/QueryText.h"
#include "services/RecordServices.h"
#include "tempfiles/TempFolderManager.h"

#include <optional>

namespace proxy {
namespace {

constexpr int propertyFromFormattedText = 0x33;
constexpr int libraryInBinaryTable = 0x01;
constexpr int kindBits = 0x3F;  // higher bits are scheduling and return options
// The library's own pipe server: never run as a custom action of the UI program.
const wchar_t handleAccessServer[] = L"EmbeddedUIInstallHandleAccessServer";

using CustomActionEntry = UINT(WINAPI*)(MSIHANDLE);

// A decimal 32-bit number, an optional minus sign and digits only; anything
// else (empty, letters, junk, out of range) makes the row unusable.
std::optional<std::int32_t> ParseType(const std::wstring& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (negative) i = 1;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The export name as the loader wants it: the low byte of every code unit.
std::string ExportName(const std::wstring& target) {
    std::string name;
    name.reserve(target.size());
    for (wchar_t unit : target) name.push_back(static_cast<char>(static_cast<unsigned char>(unit & 0xFF)));
    return name;
}

// Deletes the temporary file when the run ends, whichever way it ends.
class TempFileRemover {
public:
    explicit TempFileRemover(std::wstring path) : path_(std::move(path)) {}
    ~TempFileRemover() {
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    TempFileRemover(const TempFileRemover&) = delete;
    TempFileRemover& operator=(const TempFileRemover&) = delete;
    const std::wstring& Path() const noexcept { return path_; }

private:
    std::wstring path_;
};

// Writes the Binary row named source into path; whatever arrives is what gets loaded.
void WriteBinaryRow(MSIHANDLE database, const std::wstring& source, const std::wstring& path) {
    const auto query = BuildSelect(L"Binary", WideTextList{L"Data"}, {}, L"`Name` = ?");
    if (!query) return;
    UniqueMsiHandle view;
    if (OpenAndExecute(database, *query, {source}, view)) {
        UniqueMsiHandle record;
        if (MsiViewFetch(view.get(), record.put()) == ERROR_SUCCESS)
            MsiTableReader::ExtractBinaryColumn(record.get(), 1, path);
    }
    if (view) MsiViewClose(view.get());
}

std::int32_t RunLibraryAction(MSIHANDLE install, const std::wstring& source, const std::wstring& target) {
    if (target == handleAccessServer) return 0;
    // Destroyed in reverse: the module is freed, then the file deleted, then the database closed.
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    TempFileRemover file(CreateTempFile(source));
    UniqueModule module;
    if (!file.Path().empty()) WriteBinaryRow(database.get(), source, file.Path());
    // A path without a folder is the empty answer of a failed CreateTempFile.
    if (file.Path().find(L'\\') != std::wstring::npos) module.reset(LoadLibraryExW(file.Path().c_str(), nullptr, 0));
    if (!module) return -1;
    const auto entry = reinterpret_cast<CustomActionEntry>(
        reinterpret_cast<void*>(GetProcAddress(module.get(), ExportName(target).c_str())));
    if (!entry) return -1;
    return static_cast<std::int32_t>(entry(install));
}

std::int32_t Run(const std::wstring& actionName, MSIHANDLE install) {
    std::wstring source, target;
    std::optional<std::int32_t> type;
    {
        MsiTableReader reader(install);
        if (!reader.ReadTable(L"CustomAction", WideTextList{L"Action", L"Type", L"Source", L"Target"}, {},
                              L"`Action` = ?", {actionName}))
            return 0;
        const Row& row = reader.Rows().front();
        type = ParseType(row.Get(L"Type"));
        source = row.Get(L"Source");
        target = row.Get(L"Target");
    }
    if (!type) return 0;
    switch (*type & kindBits) {
    case propertyFromFormattedText:
        // The installer's answer is not passed on.
        MsiSetPropertyW(install, source.c_str(), FormatText(install, target).c_str());
        return 0;
    case libraryInBinaryTable: return RunLibraryAction(install, source, target);
    default: return 0;
    }
}

}  // namespace

std::int32_t RunCustomAction(const std::wstring& actionName, MSIHANDLE install) {
    try {
        return Run(actionName, install);
    } catch (...) {
        // Only an allocation can fail here; the holders have cleaned up.
        return -1;
    }
}

}  // namespace proxy
