#include "package/EmbeddedUIPlan.h"

#include "common/TextCase.h"
#include "package/ResourceFileName.h"

#include <algorithm>

namespace package {

using proxy::WideText;
using proxy::LowerAscii;
using proxy::Widen;

std::vector<RowRefusal> EmbeddedUIRowRefusals(const std::vector<EmbeddedUIRow>& rows) {
    std::vector<RowRefusal> refusals;
    std::size_t dllRows = 0;
    std::vector<WideText> seen;
    for (const EmbeddedUIRow& row : rows) {
        const WideText where = Widen("row ") + row.key + Widen(": ");
        if (const TableResult<void> name = CheckResourceFileName(row.fileName); !name)
            refusals.push_back({RowRefusal::Kind::FileName, TableError{where + name.error().reason}});
        // File names are case-insensitive on Windows: two rows must not share one file.
        const WideText lower = LowerAscii(row.fileName);
        if (std::find(seen.begin(), seen.end(), lower) != seen.end())
            refusals.push_back(
                {RowRefusal::Kind::SharedFileName,
                 TableError{where + Widen("FileName \"") + row.fileName + Widen("\" is used by another row")}});
        seen.push_back(lower);
        if (row.attributes & kEmbeddedUIAttribute) ++dllRows;
    }
    if (dllRows != 1)
        refusals.push_back({RowRefusal::Kind::DllRowCount,
                            TableError{proxy::UnsignedDecimalText(static_cast<unsigned long>(dllRows)) +
                                       Widen(" rows carry the embedded-UI bit (Attributes 1); exactly one must")}});
    return refusals;
}

TableResult<EmbeddedUIPlan> CheckEmbeddedUIRows(std::vector<EmbeddedUIRow> rows) {
    if (std::vector<RowRefusal> refusals = EmbeddedUIRowRefusals(rows); !refusals.empty())
        return refusals.front().error;
    EmbeddedUIPlan plan;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].attributes & kEmbeddedUIAttribute) plan.dllRow = i;
    plan.rows = std::move(rows);
    return plan;
}

}  // namespace package
