#include "package/EmbeddedUITable.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"

#include <msiquery.h>

namespace package {
namespace {

using proxy::UniqueFile;
using proxy::UniqueMsiHandle;

TableError Unreadable(const wchar_t* call, const std::wstring& answer) {
    return TableError{L"the package's MsiEmbeddedUI table cannot be read (" + std::wstring(call) + L" answered " +
                      answer + L")"};
}

TableError NotExtracted(const std::wstring& key, const std::wstring& why) {
    return TableError{L"cannot extract the data of row " + key + L": " + why};
}

}  // namespace

std::wstring RecordText(MSIHANDLE record, UINT field) {
    return embeddedui::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* size) { return MsiRecordGetStringW(record, field, buffer, size); })
        .value_or(std::wstring());
}

TableResult<EmbeddedUIRows> ReadEmbeddedUIRows(MSIHANDLE database) {
    EmbeddedUIRows read;
    const MSICONDITION table = MsiDatabaseIsTablePersistentW(database, kEmbeddedUITable);
    if (table == MSICONDITION_NONE) return read;
    if (table == MSICONDITION_ERROR)
        return Unreadable(L"MsiDatabaseIsTablePersistentW", L"MSICONDITION_ERROR");
    read.tableExists = true;
    UniqueMsiHandle view;
    if (const UINT opened = MsiDatabaseOpenViewW(
            database, L"SELECT `MsiEmbeddedUI`, `FileName`, `Attributes`, `MessageFilter` FROM `MsiEmbeddedUI`",
            view.put()))
        return Unreadable(L"MsiDatabaseOpenViewW", std::to_wstring(opened));
    if (const UINT executed = MsiViewExecute(view.get(), 0))
        return Unreadable(L"MsiViewExecute", std::to_wstring(executed));
    for (;;) {
        UniqueMsiHandle record;
        const UINT fetched = MsiViewFetch(view.get(), record.put());
        if (fetched == ERROR_NO_MORE_ITEMS) return read;
        if (fetched != ERROR_SUCCESS) return Unreadable(L"MsiViewFetch", std::to_wstring(fetched));
        EmbeddedUIRow row;
        row.key = RecordText(record.get(), 1);
        row.fileName = RecordText(record.get(), 2);
        const int attributes = MsiRecordGetInteger(record.get(), 3);
        row.attributes = attributes == static_cast<int>(MSI_NULL_INTEGER) ? 0 : attributes;
        if (!MsiRecordIsNull(record.get(), 4))
            row.messageFilter = static_cast<DWORD>(MsiRecordGetInteger(record.get(), 4));
        read.rows.push_back(std::move(row));
    }
}

TableResult<unsigned long long> ExtractEmbeddedUIData(MSIHANDLE database, const std::wstring& key,
                                                      const std::wstring& path) {
    UniqueMsiHandle view, parameter, record;
    if (const UINT opened = MsiDatabaseOpenViewW(
            database, L"SELECT `Data` FROM `MsiEmbeddedUI` WHERE `MsiEmbeddedUI` = ?", view.put()))
        return NotExtracted(key, L"the query answered " + std::to_wstring(opened));
    parameter.reset(MsiCreateRecord(1));
    MsiRecordSetStringW(parameter.get(), 1, key.c_str());
    if (const UINT executed = MsiViewExecute(view.get(), parameter.get()))
        return NotExtracted(key, L"the query answered " + std::to_wstring(executed));
    if (const UINT fetched = MsiViewFetch(view.get(), record.put()))
        return NotExtracted(key, L"the row cannot be fetched (" + std::to_wstring(fetched) + L")");
    // CREATE_NEW: the folder is fresh, so an existing file means two rows want one name.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return NotExtracted(key, L"its file cannot be created (error " + std::to_wstring(GetLastError()) + L")");
    unsigned long long total = 0;
    // In pieces, so a large file never has to fit in memory.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = static_cast<DWORD>(buffer.size());
        if (const UINT streamed = MsiRecordReadStream(record.get(), 1, buffer.data(), &got))
            return NotExtracted(key, L"its stream cannot be read (" + std::to_wstring(streamed) + L")");
        if (got == 0) break;
        DWORD written = 0;
        if (!WriteFile(file.get(), buffer.data(), got, &written, nullptr) || written != got)
            return NotExtracted(key, L"its file cannot be written (error " + std::to_wstring(GetLastError()) + L")");
        total += got;
    }
    if (total != static_cast<unsigned long long>(MsiRecordDataSize(record.get(), 1)))
        return NotExtracted(key, L"the stream ended before its size");
    return total;
}

}  // namespace package
