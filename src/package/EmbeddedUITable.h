#pragma once
// The package's MsiEmbeddedUI table as the installer's database holds it:
// its rows read, and a row's Data written to a file. What makes the rows a
// usable embedded UI is EmbeddedUIPlan.h.

#include "package/EmbeddedUIPlan.h"
#include "package/TableError.h"

#include <windows.h>
#include <msi.h>

#include <string>
#include <vector>

namespace package {

// The table as Windows Installer defines it: its name (also its key column's),
// its columns in order with their types as MsiViewGetColumnInfo tells them
// (lower case: not nullable), and the statement that creates it so.
inline constexpr wchar_t kEmbeddedUITable[] = L"MsiEmbeddedUI";
struct EmbeddedUIColumn {
    const wchar_t* name;
    const wchar_t* type;
};
inline constexpr EmbeddedUIColumn kEmbeddedUIColumns[] = {
    {L"MsiEmbeddedUI", L"s72"}, {L"FileName", L"l255"}, {L"Attributes", L"i2"}, {L"MessageFilter", L"I4"},
    {L"Data", L"v0"}};
inline constexpr wchar_t kCreateEmbeddedUITable[] =
    L"CREATE TABLE `MsiEmbeddedUI` (`MsiEmbeddedUI` CHAR(72) NOT NULL, `FileName` CHAR(255) NOT NULL LOCALIZABLE, "
    L"`Attributes` SHORT NOT NULL, `MessageFilter` LONG, `Data` OBJECT NOT NULL PRIMARY KEY `MsiEmbeddedUI`)";

struct EmbeddedUIRows {
    bool tableExists = false;          // false: the package has no MsiEmbeddedUI table
    std::vector<EmbeddedUIRow> rows;   // in the table's order; none in an empty table
};

// A field of a record as text; empty when it is null or unreadable.
std::wstring RecordText(MSIHANDLE record, UINT field);

// The table's rows; an error when the table is there but cannot be read
// (columns other than the installer's, a broken database), never taken for a
// package without an embedded UI.
TableResult<EmbeddedUIRows> ReadEmbeddedUIRows(MSIHANDLE database);

// Writes the Data stream of the row with that key to a new file at path; the byte count.
TableResult<unsigned long long> ExtractEmbeddedUIData(MSIHANDLE database, const std::wstring& key,
                                                      const std::wstring& path);

}  // namespace package
