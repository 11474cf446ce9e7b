#pragma once
// Services that format and read installer records, the message records included.

#include "base/WideText.h"

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace proxy {

struct RecordString {
    std::int32_t status = 0;
    WideText text;
    static auto Members(auto& self) { return std::tie(self.status, self.text); }
};

// The text with its installer references resolved, as in a message template.
WideText FormatText(MSIHANDLE install, const WideText& text);
WideText FormatRecord(MSIHANDLE install, MSIHANDLE record);
RecordString GetRecordString(MSIHANDLE record, std::int32_t field);
// The same formatting as FormatRecord, the text taken by the reported length.
WideText FormatRecordText(MSIHANDLE record, MSIHANDLE install);
// Texts of fields 0 to the field count; empty for a handle that is not a record.
std::vector<WideText> GetRecordFields(MSIHANDLE record);

}  // namespace proxy
