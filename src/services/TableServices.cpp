#include "services/TableServices.h"

#include "common/MsiHandleHolder.h"
#include "database/MsiTableReader.h"
#include "database/Query.h"
#include "database/QueryText.h"

namespace proxy {
namespace {

// Collects the streams of one ExtractBinaries request. The folder is the
// caller's: it is neither created nor tested.
class FolderSink final : public StreamSink {
public:
    explicit FolderSink(const WideText& folder) : folder_(folder) {}
    WideText Folder() const override { return folder_; }
    void Extracted(const WideText& name, const WideText& path, bool whole) override {
        files_.push_back({name, path, static_cast<std::uint8_t>(whole ? 1 : 0)});
    }
    std::vector<ExtractedFile>& Files() noexcept { return files_; }

private:
    WideText folder_;
    std::vector<ExtractedFile> files_;
};

std::vector<WideText> NameList(const WideChar* const* names) {
    std::vector<WideText> list;
    if (names)
        for (; *names; ++names) list.emplace_back(*names);
    return list;
}

}  // namespace

WideText GetErrorMessage(MSIHANDLE database, std::int32_t number) {
    return MsiTableReader(database).ErrorMessage(static_cast<std::uint32_t>(number));
}

std::vector<std::vector<WideText>> SelectRows(MSIHANDLE database, const WideText& table,
                                                  const WideChar* const* columns, const WideChar* const* order,
                                                  const WideText& condition) {
    // The columns always travel as a list, so the query names them and the
    // cells come in their order; an empty list makes the query fail.
    return MsiTableReader(database).ReadTable(table, NameList(columns), NameList(order), condition).rows;
}

std::vector<ExtractedFile> ExtractBinaries(MSIHANDLE database, const WideText& folder, std::uint32_t sizeLimit,
                                           const WideText& condition) {
    FolderSink sink(folder);
    (void)MsiTableReader(database).ReadBinaryTable(sink, sizeLimit, condition);
    return std::move(sink.Files());
}

WideText LookupValue(MSIHANDLE database, const WideText& keyColumn, const WideText& table,
                         const WideText& valueColumn, const WideText& keyValue) {
    // The key column is an identifier between backticks; the key value is a
    // bound parameter and never part of the query text.
    const std::optional<WideText> key = QuoteIdentifier(keyColumn);
    if (!key) return {};
    const TableRows read = MsiTableReader(database).ReadTable(table, std::nullopt, {}, *key + Widen(" = ?"), {keyValue});
    return read.rows.empty() ? WideText() : read.Cell(read.rows.back(), valueColumn);
}

std::int64_t CountRows(MSIHANDLE database, const WideText& table) {
    const WideText key = FirstPrimaryKey(database, table);
    if (key.empty()) return 0;
    const std::optional<WideText> query = BuildSelect(table, std::vector<WideText>{key}, {}, {});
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
