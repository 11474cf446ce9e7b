#include "database/MsiTableReader.h"

#include "database/Query.h"
#include "database/QueryText.h"

#include <vector>

namespace proxy {
namespace {

// Streams go to files in pieces of this size, so one buffer copies any stream.
constexpr DWORD kStreamPieceBytes = 51200;

const std::wstring kEmpty;

// A text field, or the empty text when it cannot be read.
std::wstring FieldText(MSIHANDLE record, UINT field) {
    const TextRead read = ReadInstallerText(
        [&](wchar_t* buffer, DWORD* length) { return MsiRecordGetStringW(record, field, buffer, length); });
    return read.buffered && read.status == ERROR_SUCCESS ? read.UpToTerminator() : std::wstring();
}

// Only A-Z: the type letters are ASCII and no locale may change them.
wchar_t LowerLetter(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

UINT FieldCount(MSIHANDLE record) {
    if (!record) return 0;
    const UINT count = MsiRecordGetFieldCount(record);
    return count == static_cast<UINT>(-1) ? 0 : count;
}

}  // namespace

const std::wstring& Row::Get(const std::wstring& column) const {
    const auto found = cells_.find(column);
    return found == cells_.end() ? kEmpty : found->second;
}

MsiTableReader::MsiTableReader(MSIHANDLE installation) {
    Reset();
    // Only a database handle has a database state; anything else is taken
    // for an installation whose active database the reader opens and owns.
    if (MsiGetDatabaseState(installation) == MSIDBSTATE_ERROR) {
        ownedDatabase_.reset(MsiGetActiveDatabase(installation));
        database_ = ownedDatabase_.get();
    } else {
        database_ = installation;
    }
    if (database_ == 0) ready_ = false;
}

MsiTableReader::MsiTableReader(LentDatabase database) noexcept : database_(database.handle) {}

MsiTableReader::~MsiTableReader() {
    Reset();
    ownedDatabase_.reset();
}

void MsiTableReader::Reset() noexcept {
    tableName_.clear();
    columnNames_.clear();
    columnTypes_.clear();
    rows_.clear();
    if (view_) {
        MsiViewClose(view_.get());
        view_.reset();
    }
    ready_ = true;
}

bool MsiTableReader::ReadTable(const std::wstring& table, const std::optional<std::vector<std::wstring>>& columns,
                               const std::vector<std::wstring>& order, const std::wstring& condition,
                               const std::vector<std::wstring>& whereValues) {
    Reset();
    tableName_ = table;
    Query(columns, order, condition, whereValues);
    ReadColumnInformation();
    FetchRows(nullptr, 0);
    return !rows_.empty();
}

bool MsiTableReader::ReadBinaryTable(StreamSink& sink, std::uint32_t sizeLimit, const std::wstring& condition) {
    Reset();
    tableName_ = L"Binary";
    Query(std::nullopt, {}, condition, {});
    ReadColumnInformation();
    FetchRows(&sink, sizeLimit);
    return !rows_.empty();
}

std::wstring MsiTableReader::ErrorMessage(std::uint32_t number) {
    // The number is ours, formatted as unsigned decimal: nothing foreign enters the query.
    if (!ReadTable(L"Error", std::nullopt, {}, ErrorCondition(number))) return {};
    return rows_.back().Get(L"Message");
}

void MsiTableReader::Query(const std::optional<std::vector<std::wstring>>& columns,
                           const std::vector<std::wstring>& order, const std::wstring& condition,
                           const std::vector<std::wstring>& whereValues) {
    if (!ready_) return;
    const std::optional<std::wstring> query = BuildSelect(tableName_, columns, order, condition);
    view_.reset();
    // A refused identifier reads like a query the installer rejected.
    ready_ = query && OpenAndExecute(database_, *query, whereValues, view_);
}

void MsiTableReader::ReadColumnInformation() {
    if (!ready_) return;
    UniqueMsiHandle names;
    if (MsiViewGetColumnInfo(view_.get(), MSICOLINFO_NAMES, names.put()) != ERROR_SUCCESS) names.reset();
    const UINT count = FieldCount(names.get());
    for (UINT field = 1; field <= count; ++field) columnNames_.push_back(FieldText(names.get(), field));
    names.reset();

    UniqueMsiHandle types;
    if (MsiViewGetColumnInfo(view_.get(), MSICOLINFO_TYPES, types.put()) != ERROR_SUCCESS) types.reset();
    for (UINT field = 1; field <= count; ++field) {
        const std::wstring type = FieldText(types.get(), field);
        // An unreadable type gives a letter that fills no cell.
        columnTypes_.push_back(type.empty() ? L'\0' : LowerLetter(type[0]));
    }
}

void MsiTableReader::FetchRows(StreamSink* sink, std::uint32_t sizeLimit) {
    if (!ready_) return;
    for (;;) {
        UniqueMsiHandle record;
        // ERROR_NO_MORE_ITEMS ends a complete read; any other failure keeps what came so far.
        if (MsiViewFetch(view_.get(), record.put()) != ERROR_SUCCESS) break;
        Row row;
        for (std::size_t m = 0; m < columnTypes_.size(); ++m) {
            const UINT field = static_cast<UINT>(m + 1);
            const std::wstring& name = m < columnNames_.size() ? columnNames_[m] : kEmpty;
            switch (columnTypes_[m]) {
            case L's':
            case L'l':
                row.Set(name, FieldText(record.get(), field));
                break;
            case L'g':
                if (!name.empty()) row.Set(name, FieldText(record.get(), field));
                break;
            case L'i': {
                const int value = MsiRecordGetInteger(record.get(), field);
                row.Set(name, value == static_cast<int>(MSI_NULL_INTEGER) ? std::wstring() : DecimalText(value));
                break;
            }
            case L'v':
                row.Set(name, L"{Binary Data}");
                if (sink && MsiRecordDataSize(record.get(), field) <= sizeLimit) {
                    // The Binary table's Name column precedes its Data column.
                    const std::wstring streamName = row.Get(L"Name");
                    const std::wstring path = sink->Folder() + L"\\" + streamName;
                    const bool whole = ExtractBinaryColumn(record.get(), field, path);
                    sink->Extracted(streamName, path, whole);
                }
                break;
            default:
                break;
            }
        }
        rows_.push_back(std::move(row));
    }
}

bool MsiTableReader::ExtractBinaryColumn(MSIHANDLE record, UINT field, const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // An empty stream may come back as a null field, which has nothing to read;
    // a field beyond the record's count is not a stream at all.
    const UINT count = MsiRecordGetFieldCount(record);
    if (count != static_cast<UINT>(-1) && field <= count && MsiRecordIsNull(record, field)) return true;
    std::vector<char> buffer(kStreamPieceBytes);
    unsigned long long total = 0;
    for (;;) {
        DWORD count = kStreamPieceBytes;
        if (MsiRecordReadStream(record, field, buffer.data(), &count) != ERROR_SUCCESS) return false;
        // The empty read ends the stream; the count guards against a stream
        // that was partly read before.
        if (count == 0) return total == MsiRecordDataSize(record, field);
        DWORD written = 0;
        if (!WriteFile(file.get(), buffer.data(), count, &written, nullptr) || written != count) return false;
        total += written;
    }
}

}  // namespace proxy
