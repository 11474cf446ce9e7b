#include "packager/PackageDatabase.h"

#include <windows.h>
#include <msiquery.h>

namespace packager {
namespace {

using proxy::UniqueFile;
using proxy::UniqueMsiHandle;

using package::kEmbeddedUITable;
using package::RecordText;

// The first column of every row a query selects; none when it cannot run.
std::vector<std::wstring> FirstColumn(MSIHANDLE database, const wchar_t* query) {
    std::vector<std::wstring> values;
    UniqueMsiHandle view;
    if (MsiDatabaseOpenViewW(database, query, view.put()) || MsiViewExecute(view.get(), 0)) return values;
    for (;;) {
        UniqueMsiHandle record;
        if (MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS) return values;
        values.push_back(RecordText(record.get(), 1));
    }
}

ToolFailure Unusable(const std::wstring& path, const std::wstring& why) {
    return {PackagerExit::BadPackage, L"package " + path + L": " + why};
}

ToolFailure NotWritten(const std::wstring& what, UINT answer) {
    return {PackagerExit::NotWritten,
            what + L" failed (error " + std::to_wstring(answer) + L"); nothing was written, the package is unchanged"};
}

ToolResult<UniqueMsiHandle> Open(const std::wstring& path, LPCWSTR mode) {
    UniqueMsiHandle database;
    if (const UINT opened = MsiOpenDatabaseW(path.c_str(), mode, database.put()))
        return Unusable(path, L"is not an installer database (opening it answered " + std::to_wstring(opened) + L")");
    return database;
}

}  // namespace

ToolResult<UniqueMsiHandle> OpenPackageForReading(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Unusable(path, L"does not exist");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Unusable(path, L"is a folder");
    {
        // A program that holds the file without sharing it is told as such, not as a broken database.
        UniqueFile reading(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!reading && GetLastError() == ERROR_SHARING_VIOLATION)
            return Unusable(path, L"is open in another program that does not let it be read");
    }
    ToolResult<UniqueMsiHandle> opened = Open(path, MSIDBOPEN_READONLY);
    if (!opened) {
        // The installer reads a database only while nobody writes it; a
        // writer that lets others read (an editor, another add) makes the
        // open fail as if the file were broken.
        UniqueFile denyingWrite(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = denyingWrite ? ERROR_SUCCESS : GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return Unusable(path, L"is open in another program that writes it; close it and run again");
    }
    return opened;
}

ToolResult<UniqueMsiHandle> OpenPackageForChange(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Unusable(path, L"does not exist");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Unusable(path, L"is a folder");
    if (attributes & FILE_ATTRIBUTE_READONLY) return Unusable(path, L"is read-only; make it writable first");
    {
        // Alone with the file: another program that holds it open (an
        // installation, an editor) must not see it change under its feet.
        UniqueFile alone(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!alone) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                return Unusable(path, L"is open in another program; close it and run again");
            if (error == ERROR_ACCESS_DENIED) return Unusable(path, L"cannot be written (access denied)");
            return Unusable(path, L"cannot be opened (error " + std::to_wstring(error) + L")");
        }
    }
    return Open(path, MSIDBOPEN_TRANSACT);
}

ToolResult<bool> CheckTableSchema(MSIHANDLE database, const std::wstring& path) {
    const MSICONDITION table = MsiDatabaseIsTablePersistentW(database, kEmbeddedUITable);
    if (table == MSICONDITION_NONE) return false;
    if (table != MSICONDITION_TRUE) return Unusable(path, L"its MsiEmbeddedUI table cannot be read");
    UniqueMsiHandle view, names, types, keys;
    if (MsiDatabaseOpenViewW(database, L"SELECT * FROM `MsiEmbeddedUI`", view.put()) ||
        MsiViewGetColumnInfo(view.get(), MSICOLINFO_NAMES, names.put()) ||
        MsiViewGetColumnInfo(view.get(), MSICOLINFO_TYPES, types.put()))
        return Unusable(path, L"its MsiEmbeddedUI table cannot be read");
    std::wstring found, expected;
    const UINT count = MsiRecordGetFieldCount(names.get());
    for (UINT i = 1; i <= count; ++i)
        found += (i > 1 ? L" " : L"") + RecordText(names.get(), i) + L":" + RecordText(types.get(), i);
    for (const package::EmbeddedUIColumn& column : package::kEmbeddedUIColumns)
        expected += (expected.empty() ? L"" : L" ") + std::wstring(column.name) + L":" + column.type;
    std::wstring key;
    if (MsiDatabaseGetPrimaryKeysW(database, kEmbeddedUITable, keys.put()) == ERROR_SUCCESS) {
        for (UINT i = 1; i <= MsiRecordGetFieldCount(keys.get()); ++i)
            key += (i > 1 ? L" " : L"") + RecordText(keys.get(), i);
    }
    if (found != expected || key != kEmbeddedUITable)
        return Unusable(path, L"its MsiEmbeddedUI table has another schema (" + found + L", key " + key +
                                  L"; Windows Installer's is " + expected +
                                  L", key MsiEmbeddedUI); the tool leaves such a table alone");
    return true;
}

ToolResult<std::vector<package::EmbeddedUIRow>> ReadRows(MSIHANDLE database) {
    package::TableResult<package::EmbeddedUIRows> read = package::ReadEmbeddedUIRows(database);
    if (!read) return ToolFailure{PackagerExit::BadPackage, read.error().reason};
    return std::move(read->rows);
}

ToolResult<Bytes> ReadRowData(MSIHANDLE database, const std::wstring& key) {
    UniqueMsiHandle view, parameter, record;
    const ToolFailure unreadable{PackagerExit::BadPackage, L"row " + key + L": its Data cannot be read"};
    if (MsiDatabaseOpenViewW(database, L"SELECT `Data` FROM `MsiEmbeddedUI` WHERE `MsiEmbeddedUI` = ?", view.put()))
        return unreadable;
    parameter.reset(MsiCreateRecord(1));
    MsiRecordSetStringW(parameter.get(), 1, key.c_str());
    if (MsiViewExecute(view.get(), parameter.get()) || MsiViewFetch(view.get(), record.put())) return unreadable;
    Bytes bytes;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = static_cast<DWORD>(buffer.size());
        if (MsiRecordReadStream(record.get(), 1, buffer.data(), &got)) return unreadable;
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    return bytes;
}

std::vector<std::wstring> BinaryRowNames(MSIHANDLE database) {
    if (MsiDatabaseIsTablePersistentW(database, L"Binary") != MSICONDITION_TRUE) return {};
    return FirstColumn(database, L"SELECT `Name` FROM `Binary`");
}

ToolResult<void> CreateTable(MSIHANDLE database) {
    UniqueMsiHandle view;
    UINT answer = MsiDatabaseOpenViewW(database, package::kCreateEmbeddedUITable, view.put());
    if (!answer) answer = MsiViewExecute(view.get(), 0);
    if (answer) return NotWritten(L"creating the MsiEmbeddedUI table", answer);
    return {};
}

ToolResult<void> InsertRow(MSIHANDLE database, const package::EmbeddedUIRow& row, const std::wstring& dataPath) {
    const std::wstring what = L"writing row " + row.key + L" (" + row.fileName + L")";
    UniqueMsiHandle view, record(MsiCreateRecord(5));
    UINT answer = MsiDatabaseOpenViewW(
        database, L"SELECT `MsiEmbeddedUI`, `FileName`, `Attributes`, `MessageFilter`, `Data` FROM `MsiEmbeddedUI`",
        view.put());
    if (!answer) answer = MsiViewExecute(view.get(), 0);
    if (!answer) answer = MsiRecordSetStringW(record.get(), 1, row.key.c_str());
    if (!answer) answer = MsiRecordSetStringW(record.get(), 2, row.fileName.c_str());
    if (!answer) answer = MsiRecordSetInteger(record.get(), 3, row.attributes);
    if (!answer && row.messageFilter)
        answer = MsiRecordSetInteger(record.get(), 4, static_cast<int>(*row.messageFilter));
    if (!answer) answer = MsiRecordSetStreamW(record.get(), 5, dataPath.c_str());
    if (!answer) answer = MsiViewModify(view.get(), MSIMODIFY_INSERT, record.get());
    if (answer) return NotWritten(what, answer);
    return {};
}

ToolResult<void> DeleteRow(MSIHANDLE database, const std::wstring& key) {
    UniqueMsiHandle view, parameter(MsiCreateRecord(1));
    MsiRecordSetStringW(parameter.get(), 1, key.c_str());
    UINT answer = MsiDatabaseOpenViewW(database, L"DELETE FROM `MsiEmbeddedUI` WHERE `MsiEmbeddedUI` = ?", view.put());
    if (!answer) answer = MsiViewExecute(view.get(), parameter.get());
    // Wine leaves the row's stream behind in the file (a DELETE through the
    // _Streams table makes its commit crash): add drops it after the commit.
    if (answer) return NotWritten(L"removing the old row " + key, answer);
    return {};
}

std::vector<std::wstring> StreamNames(MSIHANDLE database) { return FirstColumn(database, L"SELECT `Name` FROM `_Streams`"); }

ToolResult<void> CommitPackage(MSIHANDLE database) {
    if (const UINT answer = MsiDatabaseCommit(database)) return NotWritten(L"committing the package", answer);
    return {};
}

}  // namespace packager
