#pragma once
// The rows of a package's MsiEmbeddedUI table, and the check that makes them
// a usable embedded UI: exactly one DLL row, every file name acceptable and
// distinct.

#include "base/WideText.h"
#include "package/TableError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace package {

inline constexpr int kEmbeddedUIAttribute = 1;    // msidbEmbeddedUI: the row is the UI DLL
inline constexpr int kHandlesBasicAttribute = 2;  // msidbEmbeddedHandlesBasic

struct EmbeddedUIRow {
    proxy::WideText key;
    proxy::WideText fileName;
    int attributes = 0;
    std::optional<std::uint32_t> messageFilter;  // null: every message
};

struct EmbeddedUIPlan {
    std::vector<EmbeddedUIRow> rows;
    std::size_t dllRow = 0;  // index of the UI DLL's row
    const EmbeddedUIRow& Dll() const { return rows[dllRow]; }
};

// Why a table is no usable embedded UI: the kind, for a fix to be told, and
// the error whose reason names the row.
struct RowRefusal {
    enum class Kind { FileName, SharedFileName, DllRowCount } kind;
    TableError error;
};

// Every reason the table is no usable embedded UI, in the order the rows are
// read; none for a usable table. The host refuses a package for the first;
// EmbeddedUIPackage's check lists them all.
std::vector<RowRefusal> EmbeddedUIRowRefusals(const std::vector<EmbeddedUIRow>& rows);

// The plan, or the first reason the table is no usable embedded UI.
TableResult<EmbeddedUIPlan> CheckEmbeddedUIRows(std::vector<EmbeddedUIRow> rows);

}  // namespace package
