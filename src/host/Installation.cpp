#include "host/Installation.h"

#include "host/Console.h"
#include "host/Execution.h"
#include "host/HandOff.h"
#include "host/MessageRoute.h"
#include "host/RunPathFinder.h"
#include "host/UIPhase.h"

#include <msi.h>
#include <msidefs.h>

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
static_assert(kHideCancelFlag == INSTALLUILEVEL_HIDECANCEL && kProgressOnlyFlag == INSTALLUILEVEL_PROGRESSONLY &&
              kEndDialogFlag == INSTALLUILEVEL_ENDDIALOG);
static_assert(static_cast<int>(FeatureState::Unknown) == INSTALLSTATE_UNKNOWN);
static_assert(static_cast<int>(FeatureState::Advertised) == INSTALLSTATE_ADVERTISED);
static_assert(static_cast<int>(FeatureState::Absent) == INSTALLSTATE_ABSENT);
static_assert(static_cast<int>(FeatureState::Local) == INSTALLSTATE_LOCAL);
static_assert(static_cast<int>(FeatureState::Source) == INSTALLSTATE_SOURCE);
static_assert(static_cast<int>(FeatureState::Default) == INSTALLSTATE_DEFAULT);

namespace {

// The log's and the console's account of the hand-off.
void TellHandOff(const HandOff& handOff, HostLog& log) {
    const std::wstring line = HandOffLine(handOff);
    log.Line(L"hand-off: " + line);
    PrintLine(L"hand-off: " + line);
    if (handOff.featureListsDerived) log.Line(L"hand-off: the feature lists are the UI phase's feature states");
    if (!handOff.costedFolders.empty()) {
        std::wstring names;
        for (const auto& name : handOff.costedFolders) names += L" " + name;
        log.Line(L"hand-off: left to the execution's own actions and costing, as the UI phase's costing left them "
                 L"at their defaults:" + names);
    }
    if (!handOff.leftOut.empty()) {
        std::wstring names;
        for (const auto& name : handOff.leftOut) names += L" " + name;
        log.Line(L"hand-off: left out, as an installation elevated for a user without administrator rights takes "
                 L"only restricted-public properties and those in SecureCustomProperties:" + names);
    }
}

}  // namespace

Result<ExitCode> Install(const HostOptions& options, DWORD clientProcessId, HostLog& log, RunReport& report) {
    Result<FoundRun> run = FindRun(options, log);
    if (!run) return run.error();
    report.path = RunPathName(run->path);

    UIPhase ui(log);
    Result<UIPhaseEnd> chosen = ui.Run(*run, options, clientProcessId, report);
    if (!chosen) return ui.End(chosen.error(), {});
    if (!chosen->stop) return ui.End(chosen->stop, {});

    const HandOff handOff = MakeHandOff(chosen->choices);
    TellHandOff(handOff, log);

    MessageRoute route(log);
    route.ui = chosen->embeddedUI ? ui.Module() : nullptr;
    route.filter = chosen->messageFilter;
    route.printLines = chosen->printLines;
    Result<ExitCode> exit = Execute(run->opened, clientProcessId, handOff, chosen->internalUILevel, route);
    return ui.End(std::move(exit), route.handler);
}

}  // namespace host
