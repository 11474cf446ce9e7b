#include "database/MsiTableReader.h"

#include "database/BinaryField.h"
#include "embeddedui/InstallerText.h"
#include "database/Query.h"
#include "database/QueryText.h"

#include <msiquery.h>

namespace proxy {
namespace {

const WideText kEmpty;

// A text field, or the empty text when it cannot be read.
WideText FieldText(MSIHANDLE record, UINT field) {
    return embeddedui::ReadInstallerText(
               [&](WideChar* buffer, DWORD* length) { return MsiRecordGetStringW(record, field, buffer, length); })
        .value_or(WideText());
}

// Only A-Z: the type letters are ASCII and no locale may change them.
WideChar LowerLetter(WideChar c) { return c >= u'A' && c <= u'Z' ? static_cast<WideChar>(c - u'A' + u'a') : c; }

// Texts of fields 1 to the count of a column information record; none
// when the information could not be had.
std::vector<WideText> ColumnInfo(MSIHANDLE view, MSICOLINFO kind) {
    std::vector<WideText> texts;
    UniqueMsiHandle record;
    if (MsiViewGetColumnInfo(view, kind, record.put()) != ERROR_SUCCESS || !record) return texts;
    const UINT count = MsiRecordGetFieldCount(record.get());
    if (count == static_cast<UINT>(-1)) return texts;
    for (UINT field = 1; field <= count; ++field) texts.push_back(FieldText(record.get(), field));
    return texts;
}

WideText CellText(MSIHANDLE record, UINT field, WideChar type, const WideText& name) {
    switch (type) {
    case u's':
    case u'l': return FieldText(record, field);
    case u'g': return name.empty() ? WideText() : FieldText(record, field);
    case u'i': {
        const int value = MsiRecordGetInteger(record, field);
        return value == static_cast<int>(MSI_NULL_INTEGER) ? WideText() : DecimalText(value);
    }
    case u'v': return Widen("{Binary Data}");
    default: return {};
    }
}

}  // namespace

const WideText& TableRows::Cell(const std::vector<WideText>& row, const WideText& column) const {
    for (std::size_t m = std::min(row.size(), columns.size()); m-- > 0;)
        if (columns[m] == column) return row[m];
    return kEmpty;
}

MsiTableReader MsiTableReader::OnInstallation(MSIHANDLE install) {
    return MsiTableReader(UniqueMsiHandle(MsiGetActiveDatabase(install)));
}

TableRows MsiTableReader::ReadTable(const WideText& table, const std::optional<std::vector<WideText>>& columns,
                                    const std::vector<WideText>& order, const WideText& condition,
                                    const std::vector<WideText>& whereValues) const {
    return Read(table, columns, order, condition, whereValues, nullptr, 0);
}

TableRows MsiTableReader::ReadBinaryTable(StreamSink& sink, std::uint32_t sizeLimit,
                                          const WideText& condition) const {
    return Read(Widen("Binary"), std::nullopt, {}, condition, {}, &sink, sizeLimit);
}

WideText MsiTableReader::ErrorMessage(std::uint32_t number) const {
    // The number is ours, formatted as unsigned decimal: nothing foreign enters the query.
    const TableRows read = ReadTable(Widen("Error"), std::nullopt, {}, ErrorCondition(number));
    return read.rows.empty() ? WideText() : read.Cell(read.rows.back(), Widen("Message"));
}

TableRows MsiTableReader::Read(const WideText& table, const std::optional<std::vector<WideText>>& columns,
                               const std::vector<WideText>& order, const WideText& condition,
                               const std::vector<WideText>& whereValues, StreamSink* sink,
                               std::uint32_t sizeLimit) const {
    TableRows result;
    // A refused identifier reads like a query the installer rejected.
    const std::optional<WideText> query = BuildSelect(table, columns, order, condition);
    UniqueMsiHandle view;
    if (!query || !OpenAndExecute(database_, *query, whereValues, view)) return result;

    result.columns = ColumnInfo(view.get(), MSICOLINFO_NAMES);
    WideText types;
    for (const WideText& type : ColumnInfo(view.get(), MSICOLINFO_TYPES)) {
        // An unreadable type gives a letter that fills no cell.
        types.push_back(type.empty() ? u'\0' : LowerLetter(type[0]));
    }
    result.columns.resize(types.size());

    for (;;) {
        UniqueMsiHandle record;
        // ERROR_NO_MORE_ITEMS ends a complete read; any other failure keeps what came so far.
        if (MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS) break;
        std::vector<WideText>& row = result.rows.emplace_back();
        row.reserve(types.size());
        for (std::size_t m = 0; m < types.size(); ++m) {
            const UINT field = static_cast<UINT>(m + 1);
            row.push_back(CellText(record.get(), field, types[m], result.columns[m]));
            if (types[m] == u'v' && sink && MsiRecordDataSize(record.get(), field) <= sizeLimit) {
                // The Binary table's Name column precedes its Data column.
                const WideText name = result.Cell(row, Widen("Name"));
                const WideText path = sink->Folder() + Widen("\\") + name;
                sink->Extracted(name, path, WriteBinaryField(record.get(), field, path));
            }
        }
    }
    MsiViewClose(view.get());
    return result;
}

}  // namespace proxy
