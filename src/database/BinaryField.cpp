#include "database/BinaryField.h"

#include "database/Query.h"

#include <msiquery.h>

#include <vector>

namespace proxy {
namespace {

// One buffer copies a stream of any size, in pieces this large.
constexpr DWORD kStreamPieceBytes = 51200;

// Reading the installer's last error record clears it.
void DropLastErrorRecord() noexcept { UniqueMsiHandle record(MsiGetLastErrorRecord()); }

}  // namespace

UniqueMsiHandle FetchBinaryRow(MSIHANDLE database, const WideText& name) {
    UniqueMsiHandle view;
    UniqueMsiHandle record;
    if (!OpenAndExecute(database, Widen("SELECT `Data` FROM `Binary` WHERE `Name` = ?"), {name}, view)) {
        DropLastErrorRecord();
        return record;
    }
    const UINT fetched = MsiViewFetch(view.get(), record.put());
    if (fetched != ERROR_SUCCESS) {
        if (fetched != ERROR_NO_MORE_ITEMS) DropLastErrorRecord();
        record.reset();
    }
    MsiViewClose(view.get());
    return record;
}

bool WriteBinaryField(MSIHANDLE record, UINT field, const WideText& path) {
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
        DWORD piece = kStreamPieceBytes;
        if (MsiRecordReadStream(record, field, buffer.data(), &piece) != ERROR_SUCCESS) return false;
        // The empty read ends the stream; the total guards against a stream
        // that was partly read before.
        if (piece == 0) return total == MsiRecordDataSize(record, field);
        DWORD written = 0;
        if (!WriteFile(file.get(), buffer.data(), piece, &written, nullptr) || written != piece) return false;
        total += written;
    }
}

}  // namespace proxy
