#pragma once
// Services that read the package's tables on a database handle the UI program lends.

#include "base/WideText.h"

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace proxy {

// One stream of the Binary table written to a file; flag is 1 only when the
// stream reached the file whole.
struct ExtractedFile {
    WideText name;
    WideText path;
    std::uint8_t flag = 0;
    static auto Members(auto& self) { return std::tie(self.name, self.path, self.flag); }
};

WideText GetErrorMessage(MSIHANDLE database, std::int32_t number);
// columns and order are null-terminated arrays of column names.
std::vector<std::vector<WideText>> SelectRows(MSIHANDLE database, const WideText& table,
                                                  const WideChar* const* columns, const WideChar* const* order,
                                                  const WideText& condition);
std::vector<ExtractedFile> ExtractBinaries(MSIHANDLE database, const WideText& folder, std::uint32_t sizeLimit,
                                           const WideText& condition);
WideText LookupValue(MSIHANDLE database, const WideText& keyColumn, const WideText& table,
                         const WideText& valueColumn, const WideText& keyValue);
std::int64_t CountRows(MSIHANDLE database, const WideText& table);

}  // namespace proxy
