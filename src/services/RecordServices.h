#pragma once
// Services that format and read installer records, the message records included.

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace proxy {

struct RecordString {
    std::int32_t status = 0;
    std::wstring text;
    static auto Members(auto& self) { return std::tie(self.status, self.text); }
};

// The text with its installer references resolved, as in a message template.
std::wstring FormatText(MSIHANDLE install, const std::wstring& text);
std::wstring FormatRecord(MSIHANDLE install, MSIHANDLE record);
RecordString GetRecordString(MSIHANDLE record, std::int32_t field);
// The same formatting as FormatRecord, the text taken by the reported length.
std::wstring FormatRecordText(MSIHANDLE record, MSIHANDLE install);
// Texts of fields 0 to the field count; empty for a handle that is not a record.
std::vector<std::wstring> GetRecordFields(MSIHANDLE record);

}  // namespace proxy
