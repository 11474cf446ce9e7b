#include "host/Installation.h"

#include "common/MsiHandleHolder.h"
#include "host/Console.h"
#include "host/EmbeddedUIModule.h"
#include "host/EmbeddedUITable.h"
#include "host/InstallationOutcome.h"
#include "host/MessageFilter.h"
#include "host/MessageRoute.h"
#include "host/PrivateFolder.h"
#include "host/ProxyLogCapture.h"
#include "host/UIPolicy.h"
#include "host/UIPolicySettings.h"

#include <msi.h>
#include <msiquery.h>

#include <optional>
#include <string>

namespace host {

// The pure part's numbers are the installer's.
static_assert(static_cast<UINT>(ExitCode::UserExit) == ERROR_INSTALL_USEREXIT);
static_assert(static_cast<UINT>(ExitCode::InstallFailure) == ERROR_INSTALL_FAILURE);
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
Result<ExitCode> HostEmbeddedUI(MSIHANDLE install, EmbeddedUIModule& ui, const std::wstring& folder,
                                const EmbeddedUIRow& dll, UILevel uiLevel, HostLog& log) {
    const std::optional<ProxyLogCapture> proxyLog = ProxyLogCapture::Begin(install, folder + dll.fileName, log);
    DWORD level = static_cast<DWORD>(uiLevel);
    const Result<Answered> initialized = ui.Initialize(install, folder, level);
    if (!initialized) {
        if (proxyLog) proxyLog->AppendTo(log);
        return initialized.error().After(L"InitializeEmbeddedUI crashed: ");
    }
    log.Line(L"InitializeEmbeddedUI(install " + std::to_wstring(install) + L", \"" + folder + L"\", UI level " +
             std::to_wstring(static_cast<DWORD>(uiLevel)) + L") -> " + std::to_wstring(initialized->answer) +
             L", UI level out " + std::to_wstring(level) + L", " + std::to_wstring(initialized->milliseconds) +
             L" ms");

    MessageRoute route(log);
    Result<ExitCode> exit = ExitCode::Success;
    if (initialized->answer == ERROR_SUCCESS) {
        route.ui = &ui;
        route.filter = dll.messageFilter;
        route.printLines = PrintsBasicUILines(level);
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
    if (proxyLog) proxyLog->AppendTo(log);
    return exit;
}

// The resource folder, the DLL loaded from it, and the package costed for the UI.
Result<ExitCode> InstallWithEmbeddedUI(MSIHANDLE install, MSIHANDLE database, const EmbeddedUIPlan& plan,
                                       UILevel uiLevel, HostLog& log) {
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

        // A UI shows features and their costs before the installation starts:
        // cost the package first (INSTALL costs again, as it does on Windows).
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"}) {
            const UINT costed = MsiDoActionW(install, action);
            log.Line(L"MsiDoActionW(" + std::wstring(action) + L") = " + std::to_wstring(costed));
            if (costed != ERROR_SUCCESS)
                return InstallFailure(std::wstring(action) + L" failed: " + std::to_wstring(costed));
        }
        exit = HostEmbeddedUI(install, *loaded, folder->Path(), plan.Dll(), uiLevel, log);
    }
    log.Line(folder->Remove() ? L"resource folder removed" : L"the resource folder could not be removed completely");
    return exit;
}

}  // namespace

Result<ExitCode> Install(const HostOptions& options, HostLog& log) {
    const UILevel uiLevel = options.uiLevel;
    log.Line(L"package " + options.packagePath + L", UI level " + std::to_wstring(static_cast<DWORD>(uiLevel)));
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    UniqueMsiHandle install;
    const UINT opened = MsiOpenPackageW(options.packagePath.c_str(), install.put());
    if (opened != ERROR_SUCCESS)
        return Failure{ExitCode::PackageOpenFailed,
                       L"cannot open the package " + options.packagePath + L" (error " + std::to_wstring(opened) + L")"};

    // The installer's client sets CLIENTPROCESSID; embedded UIs name their pipes after it.
    const std::wstring processId = std::to_wstring(GetCurrentProcessId());
    MsiSetPropertyW(install.get(), L"CLIENTPROCESSID", processId.c_str());
    for (const auto& [name, value] : options.properties) {
        const UINT set = MsiSetPropertyW(install.get(), name.c_str(), value.c_str());
        log.Line(L"property " + name + L" = \"" + value + L"\"" +
                 (set ? L" (refused: " + std::to_wstring(set) + L")" : L""));
    }

    UniqueMsiHandle database(MsiGetActiveDatabase(install.get()));
    Result<EmbeddedUIRows> table = ReadEmbeddedUIRows(database.get());
    if (!table) return table.error();
    MessageRoute plain(log);
    plain.printLines = PrintsBasicUILines(static_cast<DWORD>(uiLevel));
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
        return RunInstall(install.get(), plain);
    }
    log.Line(L"embedded UI " + plan->Dll().fileName + L" used");
    return InstallWithEmbeddedUI(install.get(), database.get(), *plan, uiLevel, log);
}

}  // namespace host
