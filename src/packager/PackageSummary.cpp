/*
 * Reads a package's code and schema from its summary information and, for a change, writes a fresh
 * code and raises a schema below kEmbeddedUISchema. RenewPackageSummary goes through
 * ReadPackageSummary first, so an unreadable summary stops it before any value is set. Failures
 * travel as ToolFailure: BadPackage from reading, NotWritten from renewing. Both functions work on
 * the caller's open database and open their own summary handle on it.
 */
#include "packager/PackageSummary.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"

#include <msiquery.h>
#include <rpc.h>
#include <wtypes.h>

#include <cwchar>

namespace packager {
namespace {

using proxy::UniqueMsiHandle;

// The summary information's property ids (PID_REVNUMBER, PID_PAGECOUNT).
constexpr UINT kPackageCode = 9;
constexpr UINT kSchema = 14;

ToolFailure Unreadable(UINT answer) {
    return {PackagerExit::BadPackage,
            L"its summary information cannot be read (error " + std::to_wstring(answer) + L")"};
}

ToolFailure NotWritten(const std::wstring& what, UINT answer) {
    return {PackagerExit::NotWritten,
            what + L" failed (error " + std::to_wstring(answer) + L"); nothing was written, the package is unchanged"};
}

// Package codes are GUIDs in upper case with braces, as the installer's documentation asks.
std::optional<std::wstring> NewGuid() {
    UUID uuid;
    // Anything but RPC_S_OK counts as a failure, RPC_S_UUID_LOCAL_ONLY too, so a code unique only
    // on this computer is not used.
    if (UuidCreate(&uuid) != RPC_S_OK) return std::nullopt;
    // The text takes 38 characters (32 digits, 4 hyphens, 2 braces) and the terminating null.
    wchar_t text[40];
    swprintf(text, 40, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(uuid.Data1),
             uuid.Data2, uuid.Data3, uuid.Data4[0], uuid.Data4[1], uuid.Data4[2], uuid.Data4[3], uuid.Data4[4],
             uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]);
    return text;
}

}  // namespace

ToolResult<PackageSummary> ReadPackageSummary(MSIHANDLE database) {
    UniqueMsiHandle summary;
    if (const UINT answer = MsiGetSummaryInformationW(database, nullptr, 0, summary.put())) return Unreadable(answer);
    PackageSummary facts;
    UINT type = 0;
    INT number = 0;
    FILETIME time{};
    UINT answer = ERROR_SUCCESS;
    // No package code at all reads as an empty text.
    facts.packageCode = embeddedui::ReadInstallerText(
                            [&](wchar_t* buffer, DWORD* size) {
                                return MsiSummaryInfoGetPropertyW(summary.get(), kPackageCode, &type, &number, &time,
                                                                  buffer, size);
                            },
                            &answer)
                            .value_or(L"");
    if (answer != ERROR_SUCCESS) return Unreadable(answer);
    DWORD size = 0;
    // An integer property leaves the text buffer alone, so one character and a size of 0 are
    // enough.
    wchar_t none[1] = {};
    answer = MsiSummaryInfoGetPropertyW(summary.get(), kSchema, &type, &number, &time, none, &size);
    if (answer != ERROR_SUCCESS) return Unreadable(answer);
    // A package without the property answers success with the type VT_EMPTY; schema then stays
    // none.
    if (type == VT_I4 || type == VT_I2) facts.schema = number;
    return facts;
}

ToolResult<SummaryChange> RenewPackageSummary(MSIHANDLE database) {
    const ToolResult<PackageSummary> old = ReadPackageSummary(database);
    if (!old)
        return ToolFailure{PackagerExit::NotWritten,
                           L"the package: " + old.error().message + L"; nothing was written, the package is unchanged"};
    const std::optional<std::wstring> code = NewGuid();
    if (!code) return NotWritten(L"making a new package code", ERROR_FUNCTION_FAILED);
    SummaryChange change{*code, std::nullopt};
    // A missing schema counts as 0: 200 becomes 405 with raisedFrom 200, none becomes 405 with
    // raisedFrom 0, and 500 stays with raisedFrom none.
    const bool raise = old->schema.value_or(0) < kEmbeddedUISchema;
    if (raise) change.raisedFrom = old->schema.value_or(0);
    UniqueMsiHandle summary;
    FILETIME none{};
    // The 2 is the most properties this handle may change, the code and the schema; setting a
    // third needs a higher count. Each later step runs only while answer is 0, so the first error
    // is the one reported.
    UINT answer = MsiGetSummaryInformationW(database, nullptr, 2, summary.put());
    if (!answer) answer = MsiSummaryInfoSetPropertyW(summary.get(), kPackageCode, VT_LPSTR, 0, &none, code->c_str());
    if (!answer && raise)
        answer = MsiSummaryInfoSetPropertyW(summary.get(), kSchema, VT_I4, kEmbeddedUISchema, &none, nullptr);
    if (!answer) answer = MsiSummaryInfoPersist(summary.get());
    if (answer) return NotWritten(L"writing the summary information", answer);
    return change;
}

// The remainder is not padded: 405 gives 4 and 5, so "4.5".
std::wstring SchemaText(int schema) {
    return std::to_wstring(schema) + L" (Windows Installer " + std::to_wstring(schema / 100) + L"." +
           std::to_wstring(schema % 100) + L")";
}

}  // namespace packager
