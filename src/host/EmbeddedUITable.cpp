#include "host/EmbeddedUITable.h"

#include "common/MsiHandleHolder.h"
#include "database/InstallerText.h"
#include "host/ResourceFileName.h"

#include <msiquery.h>

#include <algorithm>
#include <cwctype>

namespace host {
namespace {

using proxy::UniqueFile;
using proxy::UniqueMsiHandle;

// A read that yields no value becomes an empty text, so callers cannot tell it from an empty
// field.
std::wstring RecordText(MSIHANDLE record, UINT field) {
    return proxy::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* size) { return MsiRecordGetStringW(record, field, buffer, size); })
        .value_or(std::wstring());
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

}  // namespace

std::optional<std::vector<EmbeddedUIRow>> ReadEmbeddedUIRows(MSIHANDLE database) {
    if (MsiDatabaseIsTablePersistentW(database, L"MsiEmbeddedUI") == MSICONDITION_NONE) return std::nullopt;
    UniqueMsiHandle view;
    if (MsiDatabaseOpenViewW(database,
                             L"SELECT `MsiEmbeddedUI`, `FileName`, `Attributes`, `MessageFilter` FROM `MsiEmbeddedUI`",
                             view.put()) != ERROR_SUCCESS ||
        MsiViewExecute(view.get(), 0) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<EmbeddedUIRow> rows;
    for (UniqueMsiHandle record; MsiViewFetch(view.get(), record.put()) == ERROR_SUCCESS;) {
        EmbeddedUIRow row;
        row.key = RecordText(record.get(), 1);
        row.fileName = RecordText(record.get(), 2);
        const int attributes = MsiRecordGetInteger(record.get(), 3);
        row.attributes = attributes == static_cast<int>(MSI_NULL_INTEGER) ? 0 : attributes;
        if (!MsiRecordIsNull(record.get(), 4))
            row.messageFilter = static_cast<DWORD>(MsiRecordGetInteger(record.get(), 4));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<unsigned long long> ExtractEmbeddedUIData(MSIHANDLE database, const std::wstring& key,
                                                       const std::wstring& path) {
    UniqueMsiHandle view, parameter, record;
    if (MsiDatabaseOpenViewW(database, L"SELECT `Data` FROM `MsiEmbeddedUI` WHERE `MsiEmbeddedUI` = ?",
                             view.put()) != ERROR_SUCCESS)
        return std::nullopt;
    parameter.reset(MsiCreateRecord(1));
    MsiRecordSetStringW(parameter.get(), 1, key.c_str());
    if (MsiViewExecute(view.get(), parameter.get()) != ERROR_SUCCESS ||
        MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS)
        return std::nullopt;
    // CREATE_NEW: the folder is fresh, so an existing file means two rows want one name.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    unsigned long long total = 0;
    // In pieces, so a large file never has to fit in memory.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = static_cast<DWORD>(buffer.size());
        if (MsiRecordReadStream(record.get(), 1, buffer.data(), &got) != ERROR_SUCCESS) return std::nullopt;
        if (got == 0) break;
        DWORD written = 0;
        if (!WriteFile(file.get(), buffer.data(), got, &written, nullptr) || written != got) return std::nullopt;
        total += got;
    }
    if (total != static_cast<unsigned long long>(MsiRecordDataSize(record.get(), 1))) return std::nullopt;
    return total;
}

std::variant<EmbeddedUIPlan, InvalidEmbeddedUI> CheckEmbeddedUIRows(std::vector<EmbeddedUIRow> rows) {
    EmbeddedUIPlan plan;
    std::size_t dllRows = 0;
    std::vector<std::wstring> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EmbeddedUIRow& row = rows[i];
        if (const auto refusal = RefusalOfResourceFileName(row.fileName))
            return InvalidEmbeddedUI{L"row " + row.key + L": FileName \"" + row.fileName + L"\" " + *refusal};
        // File names are case-insensitive on Windows: two rows must not share one file.
        const std::wstring lower = Lower(row.fileName);
        if (std::find(seen.begin(), seen.end(), lower) != seen.end())
            return InvalidEmbeddedUI{L"row " + row.key + L": FileName \"" + row.fileName + L"\" is used by another row"};
        seen.push_back(lower);
        if (row.attributes & kEmbeddedUIAttribute) {
            ++dllRows;
            plan.dllRow = i;
        }
    }
    if (dllRows != 1)
        return InvalidEmbeddedUI{std::to_wstring(dllRows) +
                                 L" rows carry the embedded-UI bit (Attributes 1); exactly one must"};
    plan.rows = std::move(rows);
    return plan;
}

}  // namespace host
