#pragma once
// Services that read the package's tables on a database handle the UI program lends.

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
    std::wstring name;
    std::wstring path;
    std::uint8_t flag = 0;
    static auto Members(auto& self) { return std::tie(self.name, self.path, self.flag); }
};

std::wstring GetErrorMessage(MSIHANDLE database, std::int32_t number);
// columns and order are null-terminated arrays of column names.
std::vector<std::vector<std::wstring>> SelectRows(MSIHANDLE database, const std::wstring& table,
                                                  const wchar_t* const* columns, const wchar_t* const* order,
                                                  const std::wstring& condition);
std::vector<ExtractedFile> ExtractBinaries(MSIHANDLE database, const std::wstring& folder, std::uint32_t sizeLimit,
                                           const std::wstring& condition);
std::wstring LookupValue(MSIHANDLE database, const std::wstring& keyColumn, const std::wstring& table,
                         const std::wstring& valueColumn, const std::wstring& keyValue);
std::int64_t CountRows(MSIHANDLE database, const std::wstring& table);

}  // namespace proxy
