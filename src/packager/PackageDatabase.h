#pragma once
// A package's database as the tool uses it: opened for reading, or for a
// change in one transaction after the file has been found writable and not
// open elsewhere; its MsiEmbeddedUI table's schema checked against the one
// Windows Installer defines; rows read with their data and written.

#include "common/MsiHandleHolder.h"
#include "package/EmbeddedUITable.h"
#include "packager/ImageFacts.h"
#include "packager/PackagerExit.h"

#include <string>
#include <vector>

namespace packager {

// The row the proxy starts as the UI program; the name is exact, case included.
inline constexpr wchar_t kUIProgramName[] = L"CorvelUI.exe";

ToolResult<proxy::UniqueMsiHandle> OpenPackageForReading(const std::wstring& path);
// MSIDBOPEN_TRANSACT: nothing reaches the file before CommitPackage.
ToolResult<proxy::UniqueMsiHandle> OpenPackageForChange(const std::wstring& path);

// Whether the package has the table; a failure (BadPackage) when it has one of
// another schema (columns, types or key), which the tool must not touch.
ToolResult<bool> CheckTableSchema(MSIHANDLE database, const std::wstring& path);

ToolResult<std::vector<package::EmbeddedUIRow>> ReadRows(MSIHANDLE database);
ToolResult<Bytes> ReadRowData(MSIHANDLE database, const std::wstring& key);
// The names of the Binary table's rows (none without the table).
std::vector<std::wstring> BinaryRowNames(MSIHANDLE database);

ToolResult<void> CreateTable(MSIHANDLE database);
// Inserts a row of a new key, its Data from the file at dataPath.
ToolResult<void> InsertRow(MSIHANDLE database, const package::EmbeddedUIRow& row, const std::wstring& dataPath);
ToolResult<void> DeleteRow(MSIHANDLE database, const std::wstring& key);
// The names of the package's streams ("MsiEmbeddedUI.<key>", ...).
std::vector<std::wstring> StreamNames(MSIHANDLE database);
ToolResult<void> CommitPackage(MSIHANDLE database);

}  // namespace packager
