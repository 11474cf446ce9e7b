/*
 * Turns table rows into an EmbeddedUIPlan in one pass that checks each file name, gathers the
 * lowered names to find duplicates and notes the row with the embedded-UI bit. The first problem
 * ends the pass with a Failure.
 */
#include "host/EmbeddedUIPlan.h"

#include "host/ResourceFileName.h"
#include "host/TextCase.h"

#include <algorithm>

namespace host {

using proxy::WideText;
using proxy::Widen;

Result<EmbeddedUIPlan> CheckEmbeddedUIRows(std::vector<EmbeddedUIRow> rows) {
    EmbeddedUIPlan plan;
    std::size_t dllRows = 0;
    std::vector<WideText> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EmbeddedUIRow& row = rows[i];
        const WideText where = Widen("row ") + row.key + Widen(": ");
        if (const Result<void> name = CheckResourceFileName(row.fileName); !name) return name.error().After(where);
        // File names are case-insensitive on Windows: two rows must not share one file.
        const WideText lower = LowerAscii(row.fileName);
        if (std::find(seen.begin(), seen.end(), lower) != seen.end())
            return Failure{ExitCode::PackageInvalid,
                           where + Widen("FileName \"") + row.fileName + Widen("\" is used by another row")};
        seen.push_back(lower);
        // A bit test, so Attributes 3 counts as a DLL row as well.
        if (row.attributes & kEmbeddedUIAttribute) {
            ++dllRows;
            // With several such rows the last index stays, but the count below refuses that table.
            plan.dllRow = i;
        }
    }
    // An empty table ends here too, with a count of 0.
    if (dllRows != 1)
        return Failure{ExitCode::PackageInvalid,
                       proxy::UnsignedDecimalText(static_cast<unsigned long>(dllRows)) +
                           Widen(" rows carry the embedded-UI bit (Attributes 1); exactly one must")};
    // Moving the vector keeps the order of its rows, so the index in dllRow still fits.
    plan.rows = std::move(rows);
    return plan;
}

}  // namespace host
