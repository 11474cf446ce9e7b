#pragma once
// The package's MsiEmbeddedUI table: its rows as read, and the check that
// makes them a usable embedded UI (one DLL row, safe file names).

#include <windows.h>
#include <msi.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace host {

inline constexpr int kEmbeddedUIAttribute = 1;   // msidbEmbeddedUI: the row is the UI DLL
inline constexpr int kHandlesBasicAttribute = 2;  // msidbEmbeddedHandlesBasic

struct EmbeddedUIRow {
    std::wstring key;
    std::wstring fileName;
    int attributes = 0;
    std::optional<DWORD> messageFilter;  // null: every message
};

// The rows, in the table's order; nothing when the package has no such table.
std::optional<std::vector<EmbeddedUIRow>> ReadEmbeddedUIRows(MSIHANDLE database);

// Writes the Data stream of the row with that key to path; the byte count, or nothing on failure.
std::optional<unsigned long long> ExtractEmbeddedUIData(MSIHANDLE database, const std::wstring& key,
                                                       const std::wstring& path);

struct EmbeddedUIPlan {
    std::vector<EmbeddedUIRow> rows;
    std::size_t dllRow = 0;  // index of the UI DLL's row
    const EmbeddedUIRow& Dll() const { return rows[dllRow]; }
};

struct InvalidEmbeddedUI {
    std::wstring reason;
};

// Exactly one row with the DLL bit, every FileName acceptable and distinct.
std::variant<EmbeddedUIPlan, InvalidEmbeddedUI> CheckEmbeddedUIRows(std::vector<EmbeddedUIRow> rows);

}  // namespace host
