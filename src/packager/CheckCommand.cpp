#include "packager/CheckCommand.h"

#include "common/TextCase.h"
#include "package/EmbeddedUIPlan.h"
#include "packager/BrandingCheck.h"
#include "packager/EmbeddedUIDll.h"
#include "packager/ImageFacts.h"
#include "packager/InstalledPackages.h"
#include "packager/PackageDatabase.h"
#include "packager/PackageSignature.h"
#include "packager/PackageSummary.h"
#include "packager/PackagerConsole.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace packager {
namespace {

using package::EmbeddedUIRow;

// The kinds a UI program needs to show progress and errors and to answer the
// installer's questions (the kit's and the sample wizard's), with their names.
constexpr std::pair<int, const wchar_t*> kNeededKinds[] = {
    {0x00, L"FATALEXIT"},  {0x01, L"ERROR"},     {0x02, L"WARNING"},    {0x03, L"USER"},
    {0x05, L"FILESINUSE"}, {0x07, L"OUTOFDISKSPACE"}, {0x08, L"ACTIONSTART"}, {0x09, L"ACTIONDATA"},
    {0x0A, L"PROGRESS"},   {0x0B, L"COMMONDATA"}, {0x19, L"RMFILESINUSE"}, {0x1A, L"INSTALLSTART"},
    {0x1B, L"INSTALLEND"}};

std::wstring RefusalFix(package::RowRefusal::Kind kind) {
    switch (kind) {
    case package::RowRefusal::Kind::FileName:
        return L"give the row a plain file name with an extension (no path, \"..\", drive, device name or "
               L"character file names cannot hold)";
    case package::RowRefusal::Kind::SharedFileName:
        return L"give each row a file name of its own (case does not count)";
    case package::RowRefusal::Kind::DllRowCount:
        return L"keep exactly one row with Attributes bit 1, the proxy's (EmbeddedUIPackage add writes it)";
    }
    return {};
}

class Findings {
public:
    void Error(const std::wstring& where, const std::wstring& what, const std::wstring& fix) {
        list_.push_back({true, where + L": " + what + L"; fix: " + fix});
    }
    void Warning(const std::wstring& where, const std::wstring& what, const std::wstring& fix) {
        list_.push_back({false, where + L": " + what + L"; fix: " + fix});
    }
    std::vector<Finding> Take() { return std::move(list_); }

private:
    std::vector<Finding> list_;
};

void CheckDllRow(MSIHANDLE database, const EmbeddedUIRow& row, Findings& findings) {
    const std::wstring where = L"row " + row.key;
    if (!(row.attributes & package::kHandlesBasicAttribute))
        findings.Warning(where, L"the DLL row lacks Attributes bit 2: at basic UI (/qb) the package installs with no UI",
                         L"set Attributes to 3 (EmbeddedUIPackage add --basic-ui, the default)");
    if (!row.messageFilter) {
        // The host passes such a DLL every message; what Windows Installer does with it is not documented.
        findings.Error(where, L"the DLL row's MessageFilter is null, which the MsiEmbeddedUI table's documentation "
                              L"says it should not be",
                       L"set MessageFilter to 0x0E007FEF (234913775): EmbeddedUIPackage add writes it");
    } else {
        std::wstring missing;
        for (const auto& [kind, name] : kNeededKinds)
            if (!(*row.messageFilter & (std::uint32_t{1} << kind))) missing += (missing.empty() ? L"" : L", ") + std::wstring(name);
        if (!missing.empty())
            findings.Warning(where, L"MessageFilter " + proxy::HexText(*row.messageFilter) + L" leaves out " + missing +
                                        L", which a UI program needs to show progress and errors",
                             L"use MessageFilter 0x0E007FEF (234913775), EmbeddedUIPackage add's default");
    }
    const ToolResult<Bytes> data = ReadRowData(database, row.key);
    if (!data) {
        findings.Error(where, data.error().message, L"write the row again (EmbeddedUIPackage add)");
        return;
    }
    const ImageFacts facts = ReadImageFacts(*data);
    // The installation fails when the installer cannot load the DLL or find its entry points.
    if (const std::optional<std::wstring> fault = EmbeddedUIDllFault(facts)) {
        findings.Error(where, L"the DLL row's data " + *fault,
                       L"put the release's 32-bit bin/EmbeddedUIProxy.dll there (EmbeddedUIPackage add --proxy)");
        return;
    }
    if (proxy::LowerAscii(row.fileName) == L"embeddeduiproxy.dll" &&
        (!facts.version || CompareVersions(*facts.version, L"" PROXY_VERSION) < 0))
        findings.Warning(where, L"the proxy's version " + facts.version.value_or(L"(none)") +
                                    L" is older than this tool's " PROXY_VERSION,
                         L"put the proxy of this release into the package (EmbeddedUIPackage add)");
}

// The installer keys its cache by the package code: a changed package that
// keeps the code of an installed one is taken for it, and the cached copy
// runs. The installed package itself, byte for byte its cached copy, is fine.
void CheckPackageCode(const std::wstring& path, const PackageSummary& summary, Findings& findings) {
    const std::vector<InstalledPackage> installed = ProductsInstalledWithPackageCode(summary.packageCode);
    if (installed.empty()) return;
    const std::optional<Bytes> bytes = ReadWholeFile(path);
    for (const InstalledPackage& package : installed) {
        if (!package.cachedPackage.empty() && bytes && ReadWholeFile(package.cachedPackage) == bytes) continue;
        findings.Warning(L"package",
                         L"its package code " + summary.packageCode + L" is that of installed product " +
                             package.productCode + L", whose package differs from this one: the installer runs its "
                             L"cached copy of the installed package instead of this file",
                         L"give the changed package a new package code (EmbeddedUIPackage add does)");
    }
}

void CheckUIProgram(MSIHANDLE database, const EmbeddedUIRow& row, Findings& findings) {
    const std::wstring where = L"row " + row.key;
    const ToolResult<Bytes> data = ReadRowData(database, row.key);
    if (!data) {
        findings.Error(where, data.error().message, L"write the row again (EmbeddedUIPackage add --ui)");
        return;
    }
    const ImageFacts facts = ReadImageFacts(*data);
    if (!facts.isImage || facts.isDll) {
        findings.Warning(where, L"CorvelUI.exe is not a Windows program (no PE image of an executable): it cannot start",
                         L"put the UI program there (EmbeddedUIPackage add --ui <program.exe>)");
        return;
    }
    if (facts.isConsole)
        findings.Warning(where, L"CorvelUI.exe is a console program: a console window opens beside the UI",
                         L"link it as a Windows program (-mwindows, subsystem windows)");
    if (facts.unstripped && data->size() > kUnstrippedLimit)
        findings.Warning(where, L"CorvelUI.exe is not stripped and holds " + std::to_wstring(data->size()) +
                                    L" bytes, more than " + std::to_wstring(kUnstrippedLimit) +
                                    L": its debug information makes the package large",
                         L"strip it (x86_64-w64-mingw32-strip or i686-w64-mingw32-strip) before adding it");
}

}  // namespace

ToolResult<std::vector<Finding>> CheckPackage(const std::wstring& path) {
    ToolResult<proxy::UniqueMsiHandle> database = OpenPackageForReading(path);
    if (!database) return database.error();
    Findings findings;
    const ToolResult<PackageSummary> summary = ReadPackageSummary(database->get());
    if (!summary) return ToolFailure{summary.error().code, L"package " + path + L": " + summary.error().message};
    CheckPackageCode(path, *summary, findings);
    const ToolResult<bool> table = CheckTableSchema(database->get(), path);
    if (!table) {
        // The host cannot read such a table and fails the installation.
        findings.Error(L"table MsiEmbeddedUI", table.error().message,
                       L"drop the table and let EmbeddedUIPackage add create it");
        return findings.Take();
    }
    ToolResult<std::vector<EmbeddedUIRow>> rows = std::vector<EmbeddedUIRow>{};
    if (*table) rows = ReadRows(database->get());
    if (!rows) {
        findings.Error(L"table MsiEmbeddedUI", rows.error().message, L"write the table again (EmbeddedUIPackage add)");
        return findings.Take();
    }
    if (rows->empty()) {
        // The host installs such a package without an embedded UI, silently.
        findings.Warning(L"table MsiEmbeddedUI", *table ? L"the table has no rows: the package installs with no embedded UI"
                                                        : L"the package has no MsiEmbeddedUI table: it installs with no embedded UI",
                         L"EmbeddedUIPackage add <package.msi> --ui <program.exe>");
        return findings.Take();
    }
    if (summary->schema.value_or(0) < kEmbeddedUISchema)
        findings.Warning(L"package",
                         L"its schema (PID_PAGECOUNT) " + SchemaText(summary->schema.value_or(0)) +
                             L" is below " + SchemaText(kEmbeddedUISchema) +
                             L", the first that knows the MsiEmbeddedUI table: an older installer installs the "
                             L"package without its embedded UI",
                         L"raise the schema to 405 (EmbeddedUIPackage add does; WiX: Package InstallerVersion=\"405\")");
    for (const package::RowRefusal& refusal : package::EmbeddedUIRowRefusals(*rows)) {
        std::wstring reason = refusal.error.reason;
        std::wstring where = L"table MsiEmbeddedUI";
        if (reason.rfind(L"row ", 0) == 0) {
            where = reason.substr(0, reason.find(L": "));
            reason = reason.substr(where.size() + 2);
        }
        findings.Error(where, reason + L" (the host refuses the package, 1620)", RefusalFix(refusal.kind));
    }
    const std::vector<std::wstring> binaries = BinaryRowNames(database->get());
    bool uiProgram = false;
    bool caseOnly = false;  // a row named CorvelUI.exe in another case, told of on its own
    for (const EmbeddedUIRow& row : *rows) {
        const std::wstring where = L"row " + row.key;
        if (row.attributes & package::kEmbeddedUIAttribute) {
            CheckDllRow(database->get(), row, findings);
            continue;
        }
        if (row.fileName == kUIProgramName) {
            uiProgram = true;
            CheckUIProgram(database->get(), row, findings);
        } else if (proxy::LowerAscii(row.fileName) == proxy::LowerAscii(kUIProgramName)) {
            caseOnly = true;
            findings.Warning(where, L"FileName \"" + row.fileName +
                                        L"\" differs from CorvelUI.exe in case: the proxy ignores it and starts no UI program",
                             L"name it CorvelUI.exe (EmbeddedUIPackage add --ui writes it so)");
        }
        // The proxy rewrites a resource named like a Binary row with that row's data and loads it as a UI library.
        if (std::find(binaries.begin(), binaries.end(), row.fileName) != binaries.end())
            findings.Warning(where, L"FileName \"" + row.fileName +
                                        L"\" is also a row of the Binary table: the proxy replaces the file with that "
                                        L"row's data and loads it as a UI library",
                             L"rename the resource or the Binary row");
    }
    if (!uiProgram && !caseOnly)
        findings.Warning(L"table MsiEmbeddedUI",
                         L"no row has FileName CorvelUI.exe: the proxy starts no UI program and the package "
                         L"installs with no UI of its own",
                         L"EmbeddedUIPackage add <package.msi> --ui <program.exe>");
    std::vector<Finding> all = findings.Take();
    for (Finding& finding : BrandingFindings(database->get(), *rows)) all.push_back(std::move(finding));
    return all;
}

namespace {

// Which license the sample wizard will show; nothing when the package cannot say.
std::optional<std::wstring> WizardLicenseNote(const std::wstring& path) {
    const ToolResult<proxy::UniqueMsiHandle> database = OpenPackageForReading(path);
    if (!database) return std::nullopt;
    const ToolResult<std::vector<EmbeddedUIRow>> rows = ReadRows(database->get());
    if (!rows) return std::nullopt;
    return LicenseNote(database->get(), *rows);
}

}  // namespace

PackagerExit RunCheck(const std::wstring& path) {
    const ToolResult<std::vector<Finding>> findings = CheckPackage(path);
    if (!findings) {
        PrintError(findings.error().message);
        return findings.error().code;
    }
    bool error = false;
    for (const Finding& finding : *findings) {
        PrintLine((finding.error ? L"error: " : L"warning: ") + finding.line);
        error = error || finding.error;
    }
    if (const std::optional<std::wstring> license = WizardLicenseNote(path)) PrintLine(L"note: " + *license);
    if (const std::optional<std::wstring> signature = SignatureNote(path)) PrintLine(*signature);
    if (findings->empty()) PrintLine(L"clean: " + path);
    return error ? PackagerExit::Refused : findings->empty() ? PackagerExit::Done : PackagerExit::Warnings;
}

}  // namespace packager
