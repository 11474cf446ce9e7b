#pragma once
// Reads one table of an installer database at a time into rows of text, so
// that callers can answer without holding installer handles between steps.

#include "common/Holders.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace proxy {

// Cells of one fetched row by column name. A name the row lacks reads as the
// empty text; reading never adds a cell.
class Row {
public:
    const std::wstring& Get(const std::wstring& column) const;
    bool Has(const std::wstring& column) const { return cells_.count(column) != 0; }
    // A later column of the same name replaces the earlier one's text.
    void Set(const std::wstring& column, std::wstring text) { cells_[column] = std::move(text); }
    const std::map<std::wstring, std::wstring>& Cells() const noexcept { return cells_; }

private:
    std::map<std::wstring, std::wstring> cells_;
};

// Where a Binary table read puts its streams. The caller owns the sink; it
// outlives the read.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // The folder the streams are written into as files.
    virtual std::wstring Folder() const = 0;
    // Called once per stream after its file was written; whole is true only
    // when every byte of the stream reached the file.
    virtual void Extracted(const std::wstring& name, const std::wstring& path, bool whole) = 0;
};

// Tag for the construction on a database handle that the caller lends.
struct LentDatabase {
    MSIHANDLE handle = 0;
};

class MsiTableReader {
public:
    // On an installation: an install handle (the reader opens the active
    // database and closes it when destroyed) or a database handle (used, not
    // closed).
    explicit MsiTableReader(MSIHANDLE installation);
    // On a lent database handle, which is neither tested nor closed: a wrong
    // handle makes the first query fail.
    explicit MsiTableReader(LentDatabase database) noexcept;
    ~MsiTableReader();
    MsiTableReader(const MsiTableReader&) = delete;
    MsiTableReader& operator=(const MsiTableReader&) = delete;

    // Drops the result of the last read and closes its view.
    void Reset() noexcept;

    // Reads table: columns nullopt selects all; order and condition may be
    // empty; whereValues are bound in order to the condition's ? markers.
    // True when at least one row was fetched.
    bool ReadTable(const std::wstring& table, const std::optional<std::vector<std::wstring>>& columns = std::nullopt,
                   const std::vector<std::wstring>& order = {}, const std::wstring& condition = {},
                   const std::vector<std::wstring>& whereValues = {});

    // Reads the Binary table rows that condition selects and writes every
    // stream not larger than sizeLimit bytes into the sink's folder, telling
    // the sink about each. Larger streams are left unread; their rows stay.
    bool ReadBinaryTable(StreamSink& sink, std::uint32_t sizeLimit, const std::wstring& condition = {});

    // The Message text of the Error table row for number, or the empty text.
    std::wstring ErrorMessage(std::uint32_t number);

    // Writes stream field of a fetched record to the file at path, replacing
    // an existing file. True only when the whole stream reached the file.
    static bool ExtractBinaryColumn(MSIHANDLE record, UINT field, const std::wstring& path);

    const std::vector<Row>& Rows() const noexcept { return rows_; }
    const std::vector<std::wstring>& ColumnNames() const noexcept { return columnNames_; }
    // For each column the first character of its type, lower-cased: s, l, g, i, v, ...
    const std::wstring& ColumnTypes() const noexcept { return columnTypes_; }
    const std::wstring& TableName() const noexcept { return tableName_; }
    MSIHANDLE Database() const noexcept { return database_; }
    bool OwnsDatabase() const noexcept { return static_cast<bool>(ownedDatabase_); }
    MSIHANDLE View() const noexcept { return view_.get(); }
    // False when the reader has no database or its last query failed.
    bool Ready() const noexcept { return ready_; }

private:
    void Query(const std::optional<std::vector<std::wstring>>& columns, const std::vector<std::wstring>& order,
               const std::wstring& condition, const std::vector<std::wstring>& whereValues);
    void ReadColumnInformation();
    void FetchRows(StreamSink* sink, std::uint32_t sizeLimit);

    MSIHANDLE database_ = 0;
    UniqueMsiHandle ownedDatabase_;  // set only when the reader opened database_ itself
    std::wstring tableName_;
    std::vector<std::wstring> columnNames_;
    std::wstring columnTypes_;
    std::vector<Row> rows_;
    UniqueMsiHandle view_;  // declared after ownedDatabase_: closed before it
    bool ready_ = true;
};

}  // namespace proxy
