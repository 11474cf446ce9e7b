#include "services/RecordServices.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"
#include "database/Query.h"

#include <algorithm>

namespace proxy {
namespace {

// The first buffer of GetRecordFields; it grows to the longest field read.
constexpr std::size_t kFieldBufferLength = 50;

WideText ReadFormatted(MSIHANDLE install, MSIHANDLE record) {
    return embeddedui::ReadInstallerText(
               [&](WideChar* buffer, DWORD* length) { return MsiFormatRecordW(install, record, buffer, length); })
        .value_or(WideText());
}

}  // namespace

WideText FormatRecord(MSIHANDLE install, MSIHANDLE record) { return ReadFormatted(install, record); }

WideText FormatText(MSIHANDLE install, const WideText& text) {
    if (text.empty()) return {};
    UniqueMsiHandle record(MsiCreateRecord(1));
    if (!record) return {};
    // Field 0 is the template that the installer formats.
    if (MsiRecordSetStringW(record.get(), 0, text.c_str()) != ERROR_SUCCESS) return {};
    return FormatRecord(install, record.get());
}

RecordString GetRecordString(MSIHANDLE record, std::int32_t field) {
    RecordString result;
    result.status = static_cast<std::int32_t>(ReadRecordString(record, static_cast<UINT>(field), result.text));
    return result;
}

WideText FormatRecordText(MSIHANDLE record, MSIHANDLE install) { return ReadFormatted(install, record); }

std::vector<WideText> GetRecordFields(MSIHANDLE record) {
    std::vector<WideText> fields;
    const UINT count = MsiRecordGetFieldCount(record);
    // -1: not a record.
    if (count == static_cast<UINT>(-1)) return fields;
    WideText buffer(kFieldBufferLength, u'\0');
    for (UINT field = 0; field <= count; ++field) {
        DWORD size = static_cast<DWORD>(buffer.size());
        UINT status = MsiRecordGetStringW(record, field, buffer.data(), &size);
        if (status == ERROR_MORE_DATA) {
            // Grown to the reported length plus one; kept for the fields after.
            buffer.assign(std::max<std::size_t>(buffer.size(), static_cast<std::size_t>(size) + 1), u'\0');
            size = static_cast<DWORD>(buffer.size());
            status = MsiRecordGetStringW(record, field, buffer.data(), &size);
        }
        // A failed read may leave size at the buffer length: the buffer then
        // holds nothing of this field, only what an earlier field left there.
        if (status != ERROR_SUCCESS)
            fields.emplace_back();
        else
            fields.emplace_back(buffer, 0, std::min<std::size_t>(size, buffer.size()));
    }
    return fields;
}

}  // namespace proxy
