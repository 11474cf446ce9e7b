#include "host/RunPathFinder.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerText.h"

#include <msidefs.h>
#include <msiquery.h>

#include <optional>

namespace host {
namespace {

using proxy::UniqueMsiHandle;

std::wstring ProductInfo(const std::wstring& productCode, const wchar_t* property) {
    return embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiGetProductInfoW(productCode.c_str(), property, buffer, size);
           }).value_or(std::wstring());
}

std::wstring DatabaseProperty(MSIHANDLE database, const std::wstring& name) {
    UniqueMsiHandle view, record;
    const std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'";
    if (MsiDatabaseOpenViewW(database, query.c_str(), view.put()) != ERROR_SUCCESS ||
        MsiViewExecute(view.get(), 0) != ERROR_SUCCESS || MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS)
        return {};
    return embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiRecordGetStringW(record.get(), 1, buffer, size);
           }).value_or(std::wstring());
}

struct GivenPackage {
    PackageIdentity identity;
    std::wstring upgradeCode;
};

// The package of the command line as its file says, read before the
// installer opens it (which may refuse it or run another copy).
Result<GivenPackage> ReadGivenPackage(const std::wstring& path) {
    UniqueMsiHandle database;
    const UINT opened = MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, database.put());
    if (opened != ERROR_SUCCESS)
        return HostFailure{ExitCode::PackageOpenFailed,
                           L"cannot open the package " + path + L" (error " + std::to_wstring(opened) + L")"};
    return GivenPackage{IdentityOf(database.get()), DatabaseProperty(database.get(), L"UpgradeCode")};
}

// What the installer has registered of the product and of its UpgradeCode.
InstalledProducts FindInstalled(const std::wstring& productCode, const std::wstring& upgradeCode) {
    InstalledProducts installed;
    if (MsiQueryProductStateW(productCode.c_str()) == INSTALLSTATE_DEFAULT)
        installed.product = PackageIdentity{productCode, ProductInfo(productCode, L"VersionString"),
                                            ProductInfo(productCode, L"PackageCode")};
    wchar_t related[39] = {};
    for (DWORD i = 0; !upgradeCode.empty() && MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, i, related) == ERROR_SUCCESS;
         ++i)
        if (_wcsicmp(related, productCode.c_str()) != 0)
            installed.relatedVersions.push_back(ProductInfo(related, L"VersionString"));
    return installed;
}

}  // namespace

PackageIdentity IdentityOf(MSIHANDLE database) {
    PackageIdentity identity{DatabaseProperty(database, L"ProductCode"), DatabaseProperty(database, L"ProductVersion"), {}};
    UniqueMsiHandle summary;
    if (MsiGetSummaryInformationW(database, nullptr, 0, summary.put()) == ERROR_SUCCESS)
        identity.packageCode = embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
                                   UINT type = 0;
                                   return MsiSummaryInfoGetPropertyW(summary.get(), PID_REVNUMBER, &type, nullptr,
                                                                     nullptr, buffer, size);
                               }).value_or(std::wstring());
    return identity;
}

Result<FoundRun> FindRun(const HostOptions& options, HostLog& log) {
    log.Line((options.byProductCode ? L"product " : L"package ") + options.target + L", UI level " +
             std::to_wstring(static_cast<DWORD>(options.uiLevel) | options.uiFlags) +
             (options.addRemovePrograms ? L", from Add/Remove Programs" : L""));
    std::optional<PackageIdentity> given;
    std::wstring upgradeCode;
    if (!options.byProductCode) {
        Result<GivenPackage> read = ReadGivenPackage(options.target);
        if (!read) return read.error();
        given = read->identity;
        upgradeCode = read->upgradeCode;
        log.Line(L"the package's file: " + IdentityText(*given) + L", UpgradeCode " + upgradeCode);
    }
    FoundRun run;
    run.installed = FindInstalled(given ? given->productCode : options.target, upgradeCode);
    if (run.installed.product) log.Line(L"installed: " + IdentityText(*run.installed.product));
    const Result<RunPath> path = DecideRunPath(options, given, run.installed);
    if (!path) return path.error();
    run.path = *path;

    // A product code runs the installer's cached package of the product.
    run.opened = options.byProductCode ? ProductInfo(options.target, L"LocalPackage") : options.target;
    run.given = ActionProperties(options);
    // The cached package lies apart from the product's files: their source is
    // the package the product was installed from, as the installer's own
    // client names it (its source folder and package name).
    if (options.byProductCode)
        run.given.emplace_back(L"OriginalDatabase", ProductInfo(options.target, L"InstallSource") +
                                                        ProductInfo(options.target, L"PackageName"));
    run.given.insert(run.given.end(), options.properties.begin(), options.properties.end());
    return run;
}

}  // namespace host
