#include "host/UIPhase.h"

#include "common/MsiHandleHolder.h"
#include "embeddedui/InstallerProperty.h"
#include "host/Console.h"
#include "host/PackageSession.h"
#include "host/SessionChoices.h"
#include "host/UIPolicy.h"
#include "host/UIPolicySettings.h"
#include "package/EmbeddedUITable.h"
#include "package/MessageFilter.h"

#include <msi.h>
#include <msiquery.h>

#include <string>
#include <vector>

namespace host {
namespace {

using package::EmbeddedUIPlan;
using package::EmbeddedUIRow;
using package::EmbeddedUIRows;
using package::TableResult;
using proxy::UniqueMsiHandle;

std::wstring OwnUIText(DWORD level) { return L"the installer's own UI at level " + std::to_wstring(level & 0x7); }

// Says which package the installer actually runs, on the console and in the log.
void TellPackageThatRuns(MSIHANDLE install, const FoundRun& run, const HostOptions& options, HostLog& log) {
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    const std::wstring which = options.byProductCode
                                   ? L"the installer's cached package " + run.opened + L" of the installed product"
                                   : L"package " + options.target;
    std::wstring line = RunPathName(run.path) + L": " + which + L" (" + IdentityText(IdentityOf(database.get())) + L")";
    if (run.path == RunPath::Upgrade) {
        line += L"; installed versions of its UpgradeCode:";
        for (const auto& version : run.installed.relatedVersions) line += L" " + version;
    }
    PrintLine(line);
    log.Line(line);
    log.Line(L"the installer opened it as " + embeddedui::InstallerProperty(install, L"DATABASE") + L" (OriginalDatabase " +
             embeddedui::InstallerProperty(install, L"OriginalDatabase") + L", SourceDir " +
             embeddedui::InstallerProperty(install, L"SourceDir") + L")");
}

// For comparison only (/precost): what the host once ran before the UI, so
// that the UI found costs: for a product not yet installed its related
// products, then costing.
Result<void> PreCost(MSIHANDLE install, HostLog& log) {
    std::vector<const wchar_t*> actions = {L"CostInitialize", L"FileCost", L"CostFinalize"};
    if (embeddedui::InstallerProperty(install, L"Installed").empty()) actions.insert(actions.begin(), L"FindRelatedProducts");
    for (const wchar_t* action : actions) {
        const UINT costed = MsiDoActionW(install, action);
        log.Line(L"UI phase: MsiDoActionW(" + std::wstring(action) + L") = " + std::to_wstring(costed) + L" (/precost)");
        if (costed != ERROR_SUCCESS)
            return HostFailure{ExitCode::InstallFailure, std::wstring(action) + L" failed: " + std::to_wstring(costed)};
    }
    return {};
}

}  // namespace

UIPhase::~UIPhase() {
    if (!ended_) End(ExitCode::Success, Result<void>{});
}

Result<UIPhaseEnd> UIPhase::Run(const FoundRun& run, const HostOptions& options, DWORD clientProcessId,
                                RunReport& report) {
    PrintLine(L"UI phase: " + RunPathName(run.path));
    Result<UniqueMsiHandle> session = OpenPackageSession(run.opened, clientProcessId, run.given, L"UI phase", log_);
    if (!session) return session.error();
    const MSIHANDLE install = session->get();
    TellPackageThatRuns(install, run, options, log_);

    const UIPolicySettings settings = ReadUIPolicySettings(install);
    const UILevel uiLevel = LimitedUILevel(options.uiLevel, settings);
    if (uiLevel != options.uiLevel)
        log_.Line(L"LIMITUI " + settings.limitUI + L": the UI level is basic (" +
                  std::to_wstring(static_cast<DWORD>(uiLevel)) + L")");
    UIPhaseEnd end;
    end.printLines = PrintsBasicUILines(static_cast<DWORD>(uiLevel));
    report.ui = OwnUIText(static_cast<DWORD>(uiLevel));
    // The session as the UI receives it; what differs afterwards is the UI's choice.
    PropertySnapshot before = TakePropertySnapshot(install, run.given);
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    TableResult<EmbeddedUIRows> table = package::ReadEmbeddedUIRows(database.get());
    if (!table) return HostFailure{ExitCode::InstallFailure, table.error().reason};
    if (!table->tableExists || table->rows.empty()) {
        log_.Line(table->tableExists ? L"the MsiEmbeddedUI table has no rows: installing without an embedded UI"
                                     : L"no MsiEmbeddedUI table: installing without an embedded UI");
    } else {
        for (const auto& row : table->rows)
            log_.Line(L"MsiEmbeddedUI row " + row.key + L": FileName " + row.fileName + L", Attributes " +
                      std::to_wstring(row.attributes) + L", MessageFilter " + package::FilterText(row.messageFilter));
        TableResult<EmbeddedUIPlan> plan = package::CheckEmbeddedUIRows(std::move(table->rows));
        if (!plan) return HostFailure{ExitCode::PackageInvalid, L"invalid MsiEmbeddedUI table: " + plan.error().reason};
        const UIDecision decision =
            DecideEmbeddedUI(uiLevel, plan->Dll().attributes, settings);
        if (!decision.useEmbeddedUI) {
            log_.Line(L"embedded UI not used: " + decision.reason);
            report.ui += L" (embedded UI not used: " + decision.reason + L")";
        } else {
            log_.Line(L"embedded UI " + plan->Dll().fileName + L" used");
            // The level goes with the command line's flags (no Cancel, progress only, a closing box).
            Result<UIPhaseEnd> hosted = HostEmbeddedUI(install, *plan, run, options,
                                                       static_cast<DWORD>(uiLevel) | options.uiFlags, report, before);
            if (!hosted) return hosted.error();
            end = std::move(*hosted);
        }
    }
    end.choices = ReadChoices(install, before, run.given);
    end.choices.restricted = ElevatedForUser(install, options.unprivileged);
    // No handler is registered in this phase, so closing the session sends the DLL nothing.
    session->reset();
    log_.Line(L"UI phase: session closed");
    return end;
}

Result<UIPhaseEnd> UIPhase::HostEmbeddedUI(MSIHANDLE install, const package::EmbeddedUIPlan& plan, const FoundRun& run,
                                           const HostOptions& options, DWORD givenLevel, RunReport& report,
                                           PropertySnapshot& before) {
    Result<PrivateFolder> folder = PrivateFolder::Create();
    if (!folder) return folder.error();
    folder_.emplace(std::move(*folder));
    log_.Line(L"resource folder " + folder_->Path() + L" created");
    UniqueMsiHandle database(MsiGetActiveDatabase(install));
    for (const auto& row : plan.rows) {
        const TableResult<unsigned long long> bytes =
            package::ExtractEmbeddedUIData(database.get(), row.key, folder_->Path() + row.fileName);
        if (!bytes) return HostFailure{ExitCode::InstallFailure, bytes.error().reason};
        log_.Line(L"extracted " + row.fileName + L", " + std::to_wstring(*bytes) + L" bytes");
    }
    const EmbeddedUIRow& dll = plan.Dll();
    dllName_ = dll.fileName;
    Result<EmbeddedUIModule> loaded = EmbeddedUIModule::Load(caller_, folder_->Path() + dll.fileName);
    if (!loaded) return loaded.error().After(dll.fileName + L": ");
    module_.emplace(std::move(*loaded));
    log_.Line(L"loaded " + dll.fileName + L"; InitializeEmbeddedUI, EmbeddedUIHandler and ShutdownEmbeddedUI found");

    if (options.preCost)
        if (const Result<void> costed = PreCost(install, log_); !costed) return costed.error();
    if (std::optional<ProxyLogCapture> capture = ProxyLogCapture::Begin(install, folder_->Path() + dll.fileName, log_))
        proxyLog_.emplace(std::move(*capture));
    before = TakePropertySnapshot(install, run.given);

    DWORD level = givenLevel;
    PrintLine(L"UI phase: InitializeEmbeddedUI of " + dll.fileName);
    const Result<Answered> initialized = module_->Initialize(install, folder_->Path(), level);
    if (!initialized) return initialized.error().After(L"InitializeEmbeddedUI crashed: ");
    initialized_ = true;
    log_.Line(L"UI phase: InitializeEmbeddedUI(install " + std::to_wstring(install) + L", \"" + folder_->Path() +
              L"\", UI level " + std::to_wstring(givenLevel) + L") -> " +
              std::to_wstring(initialized->answer) + L", UI level out " + std::to_wstring(level) + L", " +
              std::to_wstring(initialized->milliseconds) + L" ms");

    UIPhaseEnd end;
    end.printLines = PrintsBasicUILines(givenLevel);
    if (initialized->answer == ERROR_SUCCESS) {
        end.internalUILevel = level;
        end.embeddedUI = true;
        end.messageFilter = dll.messageFilter;
        end.printLines = PrintsBasicUILines(level);
        report.ui = L"embedded UI " + dll.fileName;
    } else if (const std::optional<std::uint32_t> ownLevel = UILevelAnswer(initialized->answer)) {
        // Not initialised: the installation goes on without it, at the level it answered.
        const std::wstring warning = L"warning: the embedded UI " + dll.fileName +
                                     L" did not take over (InitializeEmbeddedUI answered UI level " +
                                     std::to_wstring(*ownLevel) + L"); " + OwnUIText(*ownLevel) + L" applies";
        PrintError(warning);
        log_.Line(warning);
        end.internalUILevel = *ownLevel;
        end.printLines = PrintsBasicUILines(*ownLevel);
        report.ui = OwnUIText(*ownLevel) + L" (the embedded UI did not take over)";
    } else if (initialized->answer == ERROR_INSTALL_USEREXIT) {
        end.stop = HostFailure{ExitCode::UserExit, L"the embedded UI cancelled the installation before it began"};
    } else {
        end.stop = HostFailure{ExitCode::InstallFailure,
                               L"InitializeEmbeddedUI failed with " + std::to_wstring(initialized->answer)};
    }
    return end;
}

Result<ExitCode> UIPhase::End(Result<ExitCode> exit, const Result<void>& handler) {
    ended_ = true;
    if (module_) {
        if (!handler) {
            exit = handler.error().After(L"the embedded UI crashed in EmbeddedUIHandler: ");
        } else if (initialized_) {
            if (const Result<Answered> shutdown = module_->Shutdown(); !shutdown) {
                // The crash decides the exit code; an earlier failure is still told.
                const HostFailure crashed = shutdown.error().After(L"ShutdownEmbeddedUI crashed: ");
                exit = exit ? crashed : crashed.After(exit.error().reason + L"; then ");
            } else {
                log_.Line(L"ShutdownEmbeddedUI() -> " + std::to_wstring(shutdown->answer) + L", " +
                          std::to_wstring(shutdown->milliseconds) + L" ms");
            }
        }
        if (const Result<void> unloaded = module_->Unload(); !unloaded)
            log_.Line(L"the DLL crashed while it was unloaded: " + unloaded.error().reason);
        else
            log_.Line(L"unloaded " + dllName_);
        module_.reset();
    }
    if (proxyLog_) {
        proxyLog_->Finish();
        proxyLog_.reset();
    }
    if (folder_) {
        log_.Line(folder_->Remove() ? L"resource folder removed"
                                    : L"the resource folder could not be removed completely");
        folder_.reset();
    }
    return exit;
}

}  // namespace host
