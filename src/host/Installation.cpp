#include "host/Installation.h"

#include "common/MsiHandleHolder.h"
#include "database/InstallerText.h"
#include "host/Console.h"
#include "host/EmbeddedUIModule.h"
#include "host/EmbeddedUITable.h"
#include "host/InstallationOutcome.h"
#include "host/InstallerProperty.h"
#include "host/MeasurementSwitch.h"
#include "host/MessageFilter.h"
#include "host/MessageRoute.h"
#include "host/PrivateFolder.h"
#include "host/ProxyLogCapture.h"
#include "host/RunPath.h"
#include "host/UIPolicy.h"
#include "host/UIPolicySettings.h"

#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>

#include <optional>
#include <string>
#include <vector>

namespace host {

// The pure part's numbers are the installer's.
static_assert(static_cast<UINT>(ExitCode::UserExit) == ERROR_INSTALL_USEREXIT);
static_assert(static_cast<UINT>(ExitCode::InstallFailure) == ERROR_INSTALL_FAILURE);
static_assert(static_cast<UINT>(ExitCode::UnknownProduct) == ERROR_UNKNOWN_PRODUCT);
static_assert(static_cast<UINT>(ExitCode::ProductVersion) == ERROR_PRODUCT_VERSION);
static_assert(static_cast<UINT>(ExitCode::PackageOpenFailed) == ERROR_INSTALL_PACKAGE_OPEN_FAILED);
static_assert(static_cast<UINT>(ExitCode::PackageInvalid) == ERROR_INSTALL_PACKAGE_INVALID);
static_assert(static_cast<UINT>(ExitCode::LogFailure) == ERROR_INSTALL_LOG_FAILURE);
static_assert(static_cast<UINT>(ExitCode::BadCommandLine) == ERROR_INVALID_COMMAND_LINE);
static_assert(static_cast<UINT>(ExitCode::RebootRequired) == ERROR_SUCCESS_REBOOT_REQUIRED);
static_assert(static_cast<DWORD>(UILevel::None) == INSTALLUILEVEL_NONE);
static_assert(static_cast<DWORD>(UILevel::Basic) == INSTALLUILEVEL_BASIC);
static_assert(static_cast<DWORD>(UILevel::Reduced) == INSTALLUILEVEL_REDUCED);
static_assert(static_cast<DWORD>(UILevel::Full) == INSTALLUILEVEL_FULL);

namespace {


using proxy::UniqueMsiHandle;

Failure InstallFailure(const std::wstring& reason) { return Failure{ExitCode::InstallFailure, reason}; }

// The installation proper, with or without the embedded UI: runs INSTALL,
// reports the messages and judges the result. route.ui may be null.
Result<ExitCode> RunInstall(MSIHANDLE install, MessageRoute& route) {
    HostLog& log = route.log;
    UINT result = 0;
    const ULONGLONG start = GetTickCount64();
    {
        const ExternalUIRegistration registration(route);
        result = MsiDoActionW(install, L"INSTALL");
    }
    log.Line(L"MsiDoActionW(INSTALL) = " + std::to_wstring(result) + L", " +
             std::to_wstring(GetTickCount64() - start) + L" ms");
    log.Line(L"messages: " + route.CountsText());
    InstallationOutcome outcome = JudgeInstallation(result, route.cancelRequest);
    if (outcome.notice) {
        log.Line(*outcome.notice);
        PrintError(*outcome.notice);
    }
    return std::move(outcome.exit);
}

// The loaded DLL's life: initialised, the installation with its messages, shut down.
// The installer's own UI level from now on, as the embedded UI left it (0: unchanged).
void ApplyInternalUILevel(DWORD level, HostLog& log) {
    if (level == INSTALLUILEVEL_NOCHANGE) return;
    const INSTALLUILEVEL previous = MsiSetInternalUI(static_cast<INSTALLUILEVEL>(level), nullptr);
    log.Line(L"MsiSetInternalUI(" + std::to_wstring(level) + L") -> " + std::to_wstring(previous) +
             L": the installer's own UI level from now on");
}

std::wstring OwnUIText(DWORD level) { return L"the installer's own UI at level " + std::to_wstring(level & 0x7); }

Result<ExitCode> HostEmbeddedUI(MSIHANDLE install, EmbeddedUIModule& ui, const std::wstring& folder,
                                const EmbeddedUIRow& dll, UILevel uiLevel, HostLog& log, RunReport& report) {
    std::optional<ProxyLogCapture> proxyLog = ProxyLogCapture::Begin(install, folder + dll.fileName, log);
    DWORD level = static_cast<DWORD>(uiLevel);
    const Result<Answered> initialized = ui.Initialize(install, folder, level);
    if (!initialized) {
        if (proxyLog) proxyLog->Finish();
        return initialized.error().After(L"InitializeEmbeddedUI crashed: ");
    }
    log.Line(L"InitializeEmbeddedUI(install " + std::to_wstring(install) + L", \"" + folder + L"\", UI level " +
             std::to_wstring(static_cast<DWORD>(uiLevel)) + L") -> " + std::to_wstring(initialized->answer) +
             L", UI level out " + std::to_wstring(level) + L", " + std::to_wstring(initialized->milliseconds) +
             L" ms");

    MessageRoute route(log);
    Result<ExitCode> exit = ExitCode::Success;
    if (initialized->answer == ERROR_SUCCESS) {
        ApplyInternalUILevel(level, log);
        route.ui = &ui;
        route.filter = dll.messageFilter;
        route.printLines = PrintsBasicUILines(level);
        report.ui = L"embedded UI " + dll.fileName;
        exit = RunInstall(install, route);
    } else if (const std::optional<std::uint32_t> ownLevel = UILevelAnswer(initialized->answer)) {
        // Not initialised: the installation goes on without it, at the level it answered.
        const std::wstring warning = L"warning: the embedded UI " + dll.fileName +
                                     L" did not take over (InitializeEmbeddedUI answered UI level " +
                                     std::to_wstring(*ownLevel) + L"); " + OwnUIText(*ownLevel) + L" applies";
        PrintError(warning);
        log.Line(warning);
        ApplyInternalUILevel(*ownLevel, log);
        route.printLines = PrintsBasicUILines(*ownLevel);
        report.ui = OwnUIText(*ownLevel) + L" (the embedded UI did not take over)";
        exit = RunInstall(install, route);
    } else if (initialized->answer == ERROR_INSTALL_USEREXIT) {
        exit = Failure{ExitCode::UserExit, L"the embedded UI cancelled the installation before it began"};
    } else {
        exit = InstallFailure(L"InitializeEmbeddedUI failed with " + std::to_wstring(initialized->answer));
    }

    if (!route.handler) {
        exit = route.handler.error().After(L"the embedded UI crashed in EmbeddedUIHandler: ");
    } else if (const Result<Answered> shutdown = ui.Shutdown(); !shutdown) {
        // The crash decides the exit code; an earlier failure is still told.
        const Failure crashed = shutdown.error().After(L"ShutdownEmbeddedUI crashed: ");
        exit = exit ? crashed : crashed.After(exit.error().reason + L"; then ");
    } else {
        log.Line(L"ShutdownEmbeddedUI() -> " + std::to_wstring(shutdown->answer) + L", " +
                 std::to_wstring(shutdown->milliseconds) + L" ms");
    }
    if (const Result<void> unloaded = ui.Unload(); !unloaded)
        log.Line(L"the DLL crashed while it was unloaded: " + unloaded.error().reason);
    else
        log.Line(L"unloaded " + dll.fileName);
    if (proxyLog) proxyLog->Finish();
    return exit;
}

// The resource folder, the DLL loaded from it, and the package costed for the UI.
Result<ExitCode> InstallWithEmbeddedUI(MSIHANDLE install, MSIHANDLE database, const EmbeddedUIPlan& plan,
                                       UILevel uiLevel, HostLog& log, RunReport& report) {
    Result<PrivateFolder> folder = PrivateFolder::Create();
    if (!folder) return folder.error();
    log.Line(L"resource folder " + folder->Path() + L" created");
    for (const auto& row : plan.rows) {
        const Result<unsigned long long> bytes = ExtractEmbeddedUIData(database, row.key, folder->Path() + row.fileName);
        if (!bytes) return bytes.error();
        log.Line(L"extracted " + row.fileName + L", " + std::to_wstring(*bytes) + L" bytes");
    }

    Result<ExitCode> exit = ExitCode::Success;
    {
        GuardedCaller caller;
        Result<EmbeddedUIModule> loaded = EmbeddedUIModule::Load(caller, folder->Path() + plan.Dll().fileName);
        if (!loaded) return loaded.error().After(plan.Dll().fileName + L": ");
        log.Line(L"loaded " + plan.Dll().fileName + L"; InitializeEmbeddedUI, EmbeddedUIHandler and "
                 L"ShutdownEmbeddedUI found");

        // A UI shows what the installation will do before it starts: cost the
        // package first (INSTALL costs again, as it does on Windows) and, for
        // a product not yet installed, find its related products, so that an
        // upgrade shows as one, as the UI sequence does.
        std::vector<const wchar_t*> actions = {L"CostInitialize", L"FileCost", L"CostFinalize"};
        if (InstallerProperty(install, L"Installed").empty()) actions.insert(actions.begin(), L"FindRelatedProducts");
        if (LeftOutForMeasurement(MeasuredPart::CostingFirst)) actions.clear();
        for (const wchar_t* action : actions) {
            const UINT costed = MsiDoActionW(install, action);
            log.Line(L"MsiDoActionW(" + std::wstring(action) + L") = " + std::to_wstring(costed));
            if (costed != ERROR_SUCCESS)
                return InstallFailure(std::wstring(action) + L" failed: " + std::to_wstring(costed));
        }
        exit = HostEmbeddedUI(install, *loaded, folder->Path(), plan.Dll(), uiLevel, log, report);
    }
    log.Line(folder->Remove() ? L"resource folder removed" : L"the resource folder could not be removed completely");
    return exit;
}

std::wstring ProductInfo(const std::wstring& productCode, const wchar_t* property) {
    return proxy::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiGetProductInfoW(productCode.c_str(), property, buffer, size);
           }).value_or(std::wstring());
}

std::wstring DatabaseProperty(MSIHANDLE database, const std::wstring& name) {
    UniqueMsiHandle view, record;
    const std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'";
    if (MsiDatabaseOpenViewW(database, query.c_str(), view.put()) != ERROR_SUCCESS ||
        MsiViewExecute(view.get(), 0) != ERROR_SUCCESS || MsiViewFetch(view.get(), record.put()) != ERROR_SUCCESS)
        return {};
    return proxy::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiRecordGetStringW(record.get(), 1, buffer, size);
           }).value_or(std::wstring());
}

PackageIdentity IdentityOf(MSIHANDLE database) {
    PackageIdentity identity{DatabaseProperty(database, L"ProductCode"), DatabaseProperty(database, L"ProductVersion"), {}};
    UniqueMsiHandle summary;
    if (MsiGetSummaryInformationW(database, nullptr, 0, summary.put()) == ERROR_SUCCESS)
        identity.packageCode = proxy::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
                                   UINT type = 0;
                                   return MsiSummaryInfoGetPropertyW(summary.get(), PID_REVNUMBER, &type, nullptr,
                                                                     nullptr, buffer, size);
                               }).value_or(std::wstring());
    return identity;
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
        return Failure{ExitCode::PackageOpenFailed,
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

// Says which package the installer actually runs, on the console and in the log.
void TellPackageThatRuns(MSIHANDLE install, RunPath path, const HostOptions& options, const std::wstring& opened,
                         const InstalledProducts& installed, HostLog& log) {
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    const std::wstring which = options.byProductCode
                                   ? L"the installer's cached package " + opened + L" of the installed product"
                                   : L"package " + options.target;
    std::wstring line = RunPathName(path) + L": " + which + L" (" + IdentityText(IdentityOf(database.get())) + L")";
    if (path == RunPath::Upgrade) {
        line += L"; installed versions of its UpgradeCode:";
        for (const auto& version : installed.relatedVersions) line += L" " + version;
    }
    PrintLine(line);
    log.Line(line);
    log.Line(L"the installer opened it as " + InstallerProperty(install, L"DATABASE") + L" (OriginalDatabase " +
             InstallerProperty(install, L"OriginalDatabase") + L", SourceDir " +
             InstallerProperty(install, L"SourceDir") + L")");
}

}  // namespace

Result<ExitCode> Install(const HostOptions& options, DWORD clientProcessId, HostLog& log, RunReport& report) {
    const UILevel uiLevel = options.uiLevel;
    log.Line((options.byProductCode ? L"product " : L"package ") + options.target + L", UI level " +
             std::to_wstring(static_cast<DWORD>(uiLevel)));
    std::optional<PackageIdentity> given;
    std::wstring upgradeCode;
    if (!options.byProductCode) {
        Result<GivenPackage> read = ReadGivenPackage(options.target);
        if (!read) return read.error();
        given = read->identity;
        upgradeCode = read->upgradeCode;
        log.Line(L"the package's file: " + IdentityText(*given) + L", UpgradeCode " + upgradeCode);
    }
    const InstalledProducts installed = FindInstalled(given ? given->productCode : options.target, upgradeCode);
    if (installed.product) log.Line(L"installed: " + IdentityText(*installed.product));
    const Result<RunPath> path = DecideRunPath(options, given, installed);
    if (!path) return path.error();
    report.path = RunPathName(*path);

    // A product code runs the installer's cached package of the product.
    const std::wstring opened = options.byProductCode ? ProductInfo(options.target, L"LocalPackage")
                                                      : options.target;
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    UniqueMsiHandle install;
    const UINT openAnswer = MsiOpenPackageW(opened.c_str(), install.put());
    if (openAnswer == ERROR_PRODUCT_VERSION)
        return Failure{ExitCode::ProductVersion, L"the installer refused the package " + opened +
                                                     L": another version of this product is installed (error 1638)"};
    if (openAnswer != ERROR_SUCCESS)
        return Failure{ExitCode::PackageOpenFailed,
                       L"cannot open the package " + opened + L" (error " + std::to_wstring(openAnswer) + L")"};

    // The installer's client sets CLIENTPROCESSID, its own id; embedded UIs
    // name their pipes after it. By default this is not the client's process.
    const std::wstring clientId = std::to_wstring(clientProcessId);
    const UINT clientSet = MsiSetPropertyW(install.get(), L"CLIENTPROCESSID", clientId.c_str());
    log.Line(L"property CLIENTPROCESSID = \"" + clientId + L"\", the client's process id" +
             (clientProcessId == GetCurrentProcessId() ? std::wstring(L" (this process's own)")
                                                       : L" (this is process " + std::to_wstring(GetCurrentProcessId()) + L")") +
             (clientSet ? L" (refused: " + std::to_wstring(clientSet) + L")" : L""));
    std::vector<std::pair<std::wstring, std::wstring>> properties = ActionProperties(options);
    // The cached package lies apart from the product's files: their source is
    // the package the product was installed from, as the installer's own
    // client names it (its source folder and package name).
    if (options.byProductCode)
        properties.emplace_back(L"OriginalDatabase", ProductInfo(options.target, L"InstallSource") +
                                                         ProductInfo(options.target, L"PackageName"));
    properties.insert(properties.end(), options.properties.begin(), options.properties.end());
    for (const auto& [name, value] : properties) {
        const UINT set = MsiSetPropertyW(install.get(), name.c_str(), value.c_str());
        log.Line(L"property " + name + L" = \"" + value + L"\"" +
                 (set ? L" (refused: " + std::to_wstring(set) + L")" : L""));
    }
    TellPackageThatRuns(install.get(), *path, options, opened, installed, log);

    UniqueMsiHandle database(MsiGetActiveDatabase(install.get()));
    Result<EmbeddedUIRows> table = ReadEmbeddedUIRows(database.get());
    if (!table) return table.error();
    MessageRoute plain(log);
    plain.printLines = PrintsBasicUILines(static_cast<DWORD>(uiLevel));
    report.ui = OwnUIText(static_cast<DWORD>(uiLevel));
    if (!table->tableExists || table->rows.empty()) {
        log.Line(table->tableExists ? L"the MsiEmbeddedUI table has no rows: installing without an embedded UI"
                                    : L"no MsiEmbeddedUI table: installing without an embedded UI");
        return RunInstall(install.get(), plain);
    }
    for (const auto& row : table->rows)
        log.Line(L"MsiEmbeddedUI row " + row.key + L": FileName " + row.fileName + L", Attributes " +
                 std::to_wstring(row.attributes) + L", MessageFilter " + FilterText(row.messageFilter));
    Result<EmbeddedUIPlan> plan = CheckEmbeddedUIRows(std::move(table->rows));
    if (!plan) return plan.error().After(L"invalid MsiEmbeddedUI table: ");
    const UIDecision decision = DecideEmbeddedUI(uiLevel, plan->Dll().attributes, ReadUIPolicySettings(install.get()));
    if (!decision.useEmbeddedUI) {
        log.Line(L"embedded UI not used: " + decision.reason);
        report.ui += L" (embedded UI not used: " + decision.reason + L")";
        return RunInstall(install.get(), plain);
    }
    log.Line(L"embedded UI " + plan->Dll().fileName + L" used");
    return InstallWithEmbeddedUI(install.get(), database.get(), *plan, uiLevel, log, report);
}

}  // namespace host
