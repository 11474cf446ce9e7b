#include "database/MsiTableReader.h"

#include "database/BinaryField.h"
#include "database/InstallerText.h"
#include "database/Query.h"
#include "database/QueryText.h"

#include <msiquery.h>

namespace proxy {
namespace {

const std::wstring kEmpty;

// A text field, or the empty text when it cannot be read.
std::wstring FieldText(MSIHANDLE record, UINT field) {
    return ReadInstallerText(
               [&](wchar_t* buffer, DWORD* length) { return MsiRecordGetStringW(record, field, buffer, length); })
        .value_or(std::wstring());
}

// Only A-Z: the type letters are ASCII and no locale may change them.
wchar_t LowerLetter(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Texts of fields 1 to the count of a column information record; none
// when the information could not be had.
std::vector<std::wstring> ColumnInfo(MSIHANDLE view, MSICOLINFO kind) {
    std::vector<std::wstring> texts;
    UniqueMsiHandle record;
    if (MsiViewGetColumnInfo(view, kind, record.put()) != ERROR_SUCCESS || !record) return texts;
    const UINT count = MsiRecordGetFieldCount(record.get());
    if (count == static_cast<UINT>(-1)) return texts;
    for (UINT field = 1; field <= count; ++field) texts.push_back(FieldText(record.get(), field));
    return texts;
}

std::wstring CellText(MSIHANDLE record, UINT field, wchar_t type, const std::wstring& name) {
    switch (type) {
    case L's':
    case L'l': return FieldText(record, field);
    case L'g': return name.empty() ? std::wstring() : FieldText(record, field);
    case L'i': {
        const int value = MsiRecordGetInteger(record, field);
        return value == static_cast<int>(MSI_NULL_INTEGER) ? std::wstring() : DecimalText(value);
    }
    case L'v': return L"{Binary Data}";
    default: return {};
    }
}

}  // namespace

const std::wstring& TableRows::Cell(const std::vector<std::wstring>& row, const std::wstring& column) const {
    for (std::size_t m = std::min(row.size(), columns.size()); m-- > 0;)
        if (columns[m] == column) return row[m];
    return kEmpty;
}

MsiTableReader MsiTableReader::OnInstallation(MSIHANDLE install) {
    return MsiTableReader(UniqueMsiHandle(MsiGetActiveDatabase(install)));
}

TableRows MsiTableReader::ReadTable(const std::wstring& table, const std::optional<std::vector<std::wstring>>& columns,
                                    const std::vector<std::wstring>& order, const std::wstring& condition,
                                    const std::vector<std::wstring>& whereValues) const {
    return Read(table, columns, order, condition, whereValues, nullptr, 0);
}

TableRows MsiTableReader::ReadBinaryTable(StreamSink& sink, std::uint32_t sizeLimit,
                                          const std::wstring& condition) const {
    return Read(L"Binary", std::nullopt, {}, condition, {}, &sink, sizeLimit);
}

std::wstring MsiTableReader::ErrorMessage(std::uint32_t number) const {
    // The number is ours, formatted as unsigned decimal: nothing foreign enters the query.
    const TableRows read = ReadTable(L"Error", std::nullopt, {}, ErrorCondition(number));
    return read.rows.empty() ? std::wstring() : read.Cell(read.rows.back(), L"Message");
}

TableRows MsiTableReader::Read(const std::wstring& table, const std::optional<std::vector<std::wstring>>& columns,
                               const std::vector<std::wstring>& order, const std::wstring& condition,
                               const std::vector<std::wstring>& whereValues, StreamSink* sink,
                               std::uint32_t sizeLimit) const {
    TableRows result;
    // A refused identifier reads like a query the installer rejected.
    const std::optional<std::wstring> query = BuildSelect(table, columns, order, condition);
    UniqueMsiHandle view;
    if (!query || !OpenAndExecute(database_, *query, whereValues, view)) return result;

    result.columns = ColumnInfo(view.get(), MSICOLINFO_NAMES);
    std::wstring types;
    for (const std::wstring& type : ColumnInfo(view.get(), MSICOLINFO_TYPES)) {
        // An unreadable type gives a letter that fills no cell.
        types.push_back(type.empty() ? L'\0' : LowerLetter(type[0]));
    }
    result.columns.resize(types.size());

    for (;;) {
        UniqueMsiHandle record;
        // ERROR_NO_MORE_ITEMS ends a complete read; any other failure keeps what came so far.
        if (MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS) break;
        std::vector<std::wstring>& row = result.rows.emplace_back();
        row.reserve(types.size());
        for (std::size_t m = 0; m < types.size(); ++m) {
            const UINT field = static_cast<UINT>(m + 1);
            row.push_back(CellText(record.get(), field, types[m], result.columns[m]));
            if (types[m] == L'v' && sink && MsiRecordDataSize(record.get(), field) <= sizeLimit) {
                // The Binary table's Name column precedes its Data column.
                const std::wstring name = result.Cell(row, L"Name");
                const std::wstring path = sink->Folder() + L"\\" + name;
                sink->Extracted(name, path, WriteBinaryField(record.get(), field, path));
            }
        }
    }
    MsiViewClose(view.get());
    return result;
}

}  // namespace proxy
