#include "services/TableServices.h"

#include "common/Holders.h"
#include "database/MsiTableReader.h"
#include "database/Query.h"
#include "database/QueryText.h"

namespace proxy {
namespace {

// Collects the streams of one ExtractBinaries request. The folder is the
// caller's: it is neither created nor tested.
class FolderSink final : public StreamSink {
public:
    explicit FolderSink(const std::wstring& folder) : folder_(folder) {}
    std::wstring Folder() const override { return folder_; }
    void Extracted(const std::wstring& name, const std::wstring& path, bool whole) override {
        files_.push_back({name, path, static_cast<std::uint8_t>(whole ? 1 : 0)});
    }
    std::vector<ExtractedFile>& Files() noexcept { return files_; }

private:
    std::wstring folder_;
    std::vector<ExtractedFile> files_;
};

std::vector<std::wstring> NameList(const wchar_t* const* names) {
    std::vector<std::wstring> list;
    if (names)
        for (; *names; ++names) list.emplace_back(*names);
    return list;
}

}  // namespace

std::wstring GetErrorMessage(MSIHANDLE database, std::int32_t number) {
    return MsiTableReader(database).ErrorMessage(static_cast<std::uint32_t>(number));
}

std::vector<std::vector<std::wstring>> SelectRows(MSIHANDLE database, const std::wstring& table,
                                                  const wchar_t* const* columns, const wchar_t* const* order,
                                                  const std::wstring& condition) {
    // The columns always travel as a list, so the query names them and the
    // cells come in their order; an empty list makes the query fail.
    return MsiTableReader(database).ReadTable(table, NameList(columns), NameList(order), condition).rows;
}

std::vector<ExtractedFile> ExtractBinaries(MSIHANDLE database, const std::wstring& folder, std::uint32_t sizeLimit,
                                           const std::wstring& condition) {
    FolderSink sink(folder);
    (void)MsiTableReader(database).ReadBinaryTable(sink, sizeLimit, condition);
    return std::move(sink.Files());
}

std::wstring LookupValue(MSIHANDLE database, const std::wstring& keyColumn, const std::wstring& table,
                         const std::wstring& valueColumn, const std::wstring& keyValue) {
    // The key column is an identifier between backticks; the key value is a
    // bound parameter and never part of the query text.
    const std::optional<std::wstring> key = QuoteIdentifier(keyColumn);
    if (!key) return {};
    const TableRows read = MsiTableReader(database).ReadTable(table, std::nullopt, {}, *key + L" = ?", {keyValue});
    return read.rows.empty() ? std::wstring() : read.Cell(read.rows.back(), valueColumn);
}

std::int64_t CountRows(MSIHANDLE database, const std::wstring& table) {
    const std::wstring key = FirstPrimaryKey(database, table);
    if (key.empty()) return 0;
    const std::optional<std::wstring> query = BuildSelect(table, std::vector<std::wstring>{key}, {}, {});
    if (!query) return 0;
    UniqueMsiHandle view;
    if (!OpenAndExecute(database, *query, {}, view)) return 0;
    std::int64_t count = 0;
    for (;;) {
        UniqueMsiHandle record;
        if (MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS) break;
        ++count;
    }
    MsiViewClose(view.get());
    return count;
}

}  // namespace proxy
