#pragma once
// Reads one table of an installer database at a time into rows of text, so
// that callers can answer without holding installer handles between steps.

#include "base/WideText.h"
#include "common/MsiHandleHolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace proxy {

// The result of one read: the view's column names and the rows fetched, each
// row's cells in column order. Cell texts follow the column type: strings as
// they are (a nameless temporary column has no text), integers as signed
// decimal text (empty for a null), streams as "{Binary Data}", anything else
// empty.
struct TableRows {
    std::vector<WideText> columns;
    std::vector<std::vector<WideText>> rows;

    // The cell of the last column named column in row, or the empty text.
    const WideText& Cell(const std::vector<WideText>& row, const WideText& column) const;
};

// Where a Binary table read puts its streams. The caller owns the sink; it
// outlives the read.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    // The folder the streams are written into as files.
    virtual WideText Folder() const = 0;
    // Called once per stream after its file was written; whole is true only
    // when every byte of the stream reached the file.
    virtual void Extracted(const WideText& name, const WideText& path, bool whole) = 0;
};

class MsiTableReader {
public:
    // On a database handle that the caller lends: used, never tested or
    // closed; a wrong handle makes every read fail.
    explicit MsiTableReader(MSIHANDLE database) noexcept : database_(database) {}
    // On the active database of an installation, which the reader opens and
    // holds open until it is destroyed.
    static MsiTableReader OnInstallation(MSIHANDLE install);

    MsiTableReader(MsiTableReader&&) noexcept = default;
    MsiTableReader& operator=(MsiTableReader&&) = delete;

    // Reads table: columns nullopt selects all; order and condition may be
    // empty; whereValues are bound in order to the condition's ? markers. A
    // query that fails, or a name that cannot be quoted, reads no rows; a
    // fetch that fails keeps the rows fetched before it.
    TableRows ReadTable(const WideText& table, const std::optional<std::vector<WideText>>& columns = std::nullopt,
                        const std::vector<WideText>& order = {}, const WideText& condition = {},
                        const std::vector<WideText>& whereValues = {}) const;

    // Reads the Binary table rows that condition selects and writes every
    // stream not larger than sizeLimit bytes into the sink's folder, telling
    // the sink about each. Larger streams are left unread; their rows stay.
    TableRows ReadBinaryTable(StreamSink& sink, std::uint32_t sizeLimit, const WideText& condition = {}) const;

    // The Message text of the Error table row for number, or the empty text.
    WideText ErrorMessage(std::uint32_t number) const;

private:
    MsiTableReader(UniqueMsiHandle owned) noexcept : owned_(std::move(owned)), database_(owned_.get()) {}
    TableRows Read(const WideText& table, const std::optional<std::vector<WideText>>& columns,
                   const std::vector<WideText>& order, const WideText& condition,
                   const std::vector<WideText>& whereValues, StreamSink* sink, std::uint32_t sizeLimit) const;

    UniqueMsiHandle owned_;  // set only when the reader opened the database itself
    MSIHANDLE database_ = 0;
};

}  // namespace proxy
