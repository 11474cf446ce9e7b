#include "host/Installation.h"

#include "common/MsiHandleHolder.h"
#include "database/InstallerText.h"
#include "host/Console.h"
#include "host/EmbeddedUIModule.h"
#include "host/EmbeddedUITable.h"
#include "host/MessageFilter.h"
#include "common/MessageNames.h"
#include "host/PrivateFolder.h"
#include "host/ProxyLogCapture.h"

#include <msi.h>
#include <msiquery.h>

#include <cwchar>
#include <map>
#include <optional>
#include <string>

namespace host {
namespace {

using proxy::MessageKindName;
using proxy::UniqueMsiHandle;

std::wstring Hex(unsigned long value) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lX", value);
    return text;
}

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
    return proxy::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* size) { return MsiGetPropertyW(install, name, buffer, size); })
        .value_or(std::wstring());
}

// The machine policy that turns embedded UIs off for every package.
bool DisabledByPolicy() {
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Policies\\Microsoft\\Windows\\Installer",
                        L"MsiDisableEmbeddedUI", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS &&
           value == 1;
}

// Why the package is installed without its embedded UI, or nothing when the UI is used.
std::optional<std::wstring> ReasonNotToUse(const EmbeddedUIRow& dll, DWORD uiLevel, MSIHANDLE install) {
    if (uiLevel == INSTALLUILEVEL_NONE) return L"UI level none (/qn)";
    if (uiLevel == INSTALLUILEVEL_BASIC && !(dll.attributes & kHandlesBasicAttribute))
        return L"UI level basic (/qb) and the DLL row lacks Attributes bit 2";
    if (Property(install, L"MSIDISABLEEEUI") == L"1") return L"MSIDISABLEEEUI=1";
    if (DisabledByPolicy()) return L"the machine policy MsiDisableEmbeddedUI is 1";
    return std::nullopt;
}

std::wstring FilterText(const std::optional<DWORD>& filter) { return filter ? Hex(*filter) : L"null (every message)"; }

std::wstring AnswerText(long long answer) {
    static const wchar_t* const names[] = {L"not handled", L"IDOK",    L"IDCANCEL", L"IDABORT",
                                           L"IDRETRY",     L"IDIGNORE", L"IDYES",    L"IDNO"};
    if (answer == -1) return L"-1 (error)";
    if (answer >= 0 && answer < 8) return std::to_wstring(answer) + L" (" + names[answer] + L")";
    return std::to_wstring(answer);
}

// Text of a message's record for the basic UI; INITIALIZE and TERMINATE come without a usable one.
std::wstring RecordText(MSIHANDLE record) {
    if (!record) return {};
    return proxy::ReadInstallerText(
               [&](wchar_t* buffer, DWORD* size) { return MsiFormatRecordW(0, record, buffer, size); })
        .value_or(std::wstring());
}

// The kinds a basic UI shows; the log, progress and data messages stay out of sight.
bool ShownByBasicUI(UINT type) {
    switch (type & 0xFF000000) {
    case INSTALLMESSAGE_FATALEXIT:
    case INSTALLMESSAGE_ERROR:
    case INSTALLMESSAGE_WARNING:
    case INSTALLMESSAGE_USER:
    case INSTALLMESSAGE_OUTOFDISKSPACE:
    case INSTALLMESSAGE_ACTIONSTART:
    case INSTALLMESSAGE_INSTALLSTART:
    case INSTALLMESSAGE_INSTALLEND: return true;
    default: return false;
    }
}

// What the installer's messages meet on their way: counted, printed at basic
// level, and passed to the embedded UI when its filter selects them.
struct MessageRoute {
    explicit MessageRoute(HostLog& hostLog) : log(hostLog) {}
    HostLog& log;
    EmbeddedUIModule* ui = nullptr;  // none when the package is installed without it
    std::optional<DWORD> filter;
    bool printLines = false;
    std::map<UINT, std::pair<unsigned, unsigned>> counts;  // kind: (sent by the installer, passed to the UI)
    std::optional<Crash> crash;
    std::optional<std::wstring> cancelRequest;  // the first message the UI answered with a cancel
};

int WINAPI RouteMessage(LPVOID context, UINT type, MSIHANDLE record) {
    auto& route = *static_cast<MessageRoute*>(context);
    auto& count = route.counts[type >> 24];
    ++count.first;
    if (route.printLines && ShownByBasicUI(type)) {
        const std::wstring text = RecordText(record);
        PrintLine(MessageKindName(type) + (text.empty() ? L"" : L": " + text));
    }
    if (!route.ui || route.crash || !MessageFilterSelects(route.filter, type)) return 0;
    ++count.second;
    const CallResult call = route.ui->HandleMessage(type, record);
    if (call.crash) {
        route.crash = call.crash;
        route.log.Line(L"EmbeddedUIHandler(" + Hex(type) + L" " + MessageKindName(type) + L", record " +
                       std::to_wstring(record) + L") crashed: " + Describe(*call.crash));
        // Ask the installer to stop and roll back; the DLL receives nothing more.
        return IDCANCEL;
    }
    route.log.Line(L"EmbeddedUIHandler(" + Hex(type) + L" " + MessageKindName(type) + L", record " +
                   std::to_wstring(record) + L") -> " + AnswerText(call.answer) + L", " +
                   std::to_wstring(call.milliseconds) + L" ms");
    // Only a message without buttons turns IDCANCEL into a cancel; with buttons it is the user's choice.
    if (call.answer == IDCANCEL && (type & 0xF) == MB_OK && !route.cancelRequest)
        route.cancelRequest = MessageKindName(type) + L" message " + std::to_wstring(count.first);
    return static_cast<int>(call.answer);
}

// The external UI handler is cleared before anything it points into goes:
// closing the package sends one more message.
struct ExternalUIRegistration {
    explicit ExternalUIRegistration(MessageRoute& route) {
        MsiSetExternalUIRecord(&RouteMessage, 0xFFFFFFFF, &route, nullptr);
    }
    ~ExternalUIRegistration() { MsiSetExternalUIRecord(nullptr, 0, nullptr, nullptr); }
    ExternalUIRegistration(const ExternalUIRegistration&) = delete;
    ExternalUIRegistration& operator=(const ExternalUIRegistration&) = delete;
};

UINT Fail(HostLog& log, UINT code, const std::wstring& message) {
    PrintError(message);
    log.Line(L"error: " + message);
    return code;
}

UINT ExitCodeOf(UINT installResult) {
    switch (installResult) {
    case ERROR_SUCCESS:
    case ERROR_SUCCESS_REBOOT_REQUIRED: return installResult;
    case ERROR_INSTALL_USEREXIT: return ERROR_INSTALL_USEREXIT;
    default: return ERROR_INSTALL_FAILURE;
    }
}

// The installation proper, with or without the embedded UI: runs INSTALL,
// reports the messages and maps the result. route.ui may be null.
UINT RunInstall(MSIHANDLE install, MessageRoute& route) {
    HostLog& log = route.log;
    UINT result = 0;
    const ULONGLONG start = GetTickCount64();
    {
        const ExternalUIRegistration registration(route);
        result = MsiDoActionW(install, L"INSTALL");
    }
    log.Line(L"MsiDoActionW(INSTALL) = " + std::to_wstring(result) + L", " +
             std::to_wstring(GetTickCount64() - start) + L" ms");
    std::wstring counts;
    for (const auto& [kind, count] : route.counts)
        counts += (counts.empty() ? L"" : L", ") + MessageKindName(kind << 24) + L" " +
                  std::to_wstring(count.first) + L" (" + std::to_wstring(count.second) + L" to the UI)";
    log.Line(L"messages: " + (counts.empty() ? L"none" : counts));
    if (route.cancelRequest) {
        if (result == ERROR_INSTALL_USEREXIT) {
            log.Line(L"the embedded UI cancelled at " + *route.cancelRequest + L"; the installer stopped");
        } else {
            // Never report a cancel that did not happen: the result is what the installer did.
            const std::wstring note = L"the embedded UI cancelled at " + *route.cancelRequest +
                                      L", but the installer did not stop (result " + std::to_wstring(result) + L")";
            log.Line(note);
            PrintError(note);
        }
    }
    return ExitCodeOf(result);
}

UINT InstallWithEmbeddedUI(MSIHANDLE install, MSIHANDLE database, const EmbeddedUIPlan& plan, DWORD uiLevel,
                           HostLog& log) {
    std::optional<PrivateFolder> folder = PrivateFolder::Create();
    if (!folder) return Fail(log, ERROR_INSTALL_FAILURE, L"cannot create the resource folder");
    log.Line(L"resource folder " + folder->Path() + L" created");
    for (const auto& row : plan.rows) {
        const auto bytes = ExtractEmbeddedUIData(database, row.key, folder->Path() + row.fileName);
        if (!bytes) return Fail(log, ERROR_INSTALL_FAILURE, L"cannot extract the data of row " + row.key);
        log.Line(L"extracted " + row.fileName + L", " + std::to_wstring(*bytes) + L" bytes");
    }

    UINT exitCode = ERROR_INSTALL_FAILURE;
    {
        GuardedCaller caller;
        auto loaded = EmbeddedUIModule::Load(caller, folder->Path() + plan.Dll().fileName);
        if (auto* failure = std::get_if<EmbeddedUIModule::LoadFailure>(&loaded))
            return Fail(log, ERROR_INSTALL_FAILURE, plan.Dll().fileName + L": " + failure->reason);
        auto& ui = std::get<EmbeddedUIModule>(loaded);
        log.Line(L"loaded " + plan.Dll().fileName + L"; InitializeEmbeddedUI, EmbeddedUIHandler and "
                 L"ShutdownEmbeddedUI found");

        // A UI shows features and their costs before the installation starts:
        // cost the package first (INSTALL costs again, as it does on Windows).
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"}) {
            const UINT costed = MsiDoActionW(install, action);
            log.Line(L"MsiDoActionW(" + std::wstring(action) + L") = " + std::to_wstring(costed));
            if (costed != ERROR_SUCCESS)
                return Fail(log, ERROR_INSTALL_FAILURE, std::wstring(action) + L" failed: " + std::to_wstring(costed));
        }

        const std::optional<ProxyLogCapture> proxyLog =
            ProxyLogCapture::Begin(install, folder->Path() + plan.Dll().fileName, log);
        DWORD level = uiLevel;
        const CallResult initialized = ui.Initialize(install, folder->Path(), level);
        if (initialized.crash) {
            if (proxyLog) proxyLog->AppendTo(log);
            return Fail(log, ERROR_INSTALL_FAILURE, L"InitializeEmbeddedUI crashed: " + Describe(*initialized.crash));
        }
        log.Line(L"InitializeEmbeddedUI(install " + std::to_wstring(install) + L", \"" + folder->Path() +
                 L"\", UI level " + std::to_wstring(uiLevel) + L") -> " + std::to_wstring(initialized.answer) +
                 L", UI level out " + std::to_wstring(level) + L", " + std::to_wstring(initialized.milliseconds) +
                 L" ms");

        MessageRoute route(log);
        if (initialized.answer == ERROR_SUCCESS) {
            route.ui = &ui;
            route.filter = plan.Dll().messageFilter;
            route.printLines = (level & 0x7) == INSTALLUILEVEL_BASIC;
            exitCode = RunInstall(install, route);
        } else if (initialized.answer == ERROR_INSTALL_USEREXIT) {
            exitCode = Fail(log, ERROR_INSTALL_USEREXIT, L"the embedded UI cancelled the installation before it began");
        } else {
            exitCode = Fail(log, ERROR_INSTALL_FAILURE,
                            L"InitializeEmbeddedUI failed with " + std::to_wstring(initialized.answer));
        }

        if (route.crash) {
            exitCode = Fail(log, ERROR_INSTALL_FAILURE, L"the embedded UI crashed in EmbeddedUIHandler: " +
                                                            Describe(*route.crash));
        } else {
            const CallResult shutdown = ui.Shutdown();
            if (shutdown.crash) {
                exitCode = Fail(log, ERROR_INSTALL_FAILURE, L"ShutdownEmbeddedUI crashed: " + Describe(*shutdown.crash));
            } else {
                log.Line(L"ShutdownEmbeddedUI() -> " + std::to_wstring(shutdown.answer) + L", " +
                         std::to_wstring(shutdown.milliseconds) + L" ms");
            }
        }
        if (const auto crash = ui.Unload()) log.Line(L"the DLL crashed while it was unloaded: " + Describe(*crash));
        else log.Line(L"unloaded " + plan.Dll().fileName);
        if (proxyLog) proxyLog->AppendTo(log);
    }
    log.Line(folder->Remove() ? L"resource folder removed" : L"the resource folder could not be removed completely");
    return exitCode;
}

}  // namespace

UINT Install(const HostOptions& options, HostLog& log) {
    log.Line(L"package " + options.packagePath + L", UI level " + std::to_wstring(options.uiLevel));
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    UniqueMsiHandle install;
    const UINT opened = MsiOpenPackageW(options.packagePath.c_str(), install.put());
    if (opened != ERROR_SUCCESS)
        return Fail(log, ERROR_INSTALL_PACKAGE_OPEN_FAILED,
                    L"cannot open the package " + options.packagePath + L" (error " + std::to_wstring(opened) + L")");

    // The installer's client sets CLIENTPROCESSID; embedded UIs name their pipes after it.
    const std::wstring processId = std::to_wstring(GetCurrentProcessId());
    MsiSetPropertyW(install.get(), L"CLIENTPROCESSID", processId.c_str());
    for (const auto& [name, value] : options.properties) {
        const UINT set = MsiSetPropertyW(install.get(), name.c_str(), value.c_str());
        log.Line(L"property " + name + L" = \"" + value + L"\"" + (set ? L" (refused: " + std::to_wstring(set) + L")" : L""));
    }

    UniqueMsiHandle database(MsiGetActiveDatabase(install.get()));
    std::optional<std::vector<EmbeddedUIRow>> rows = ReadEmbeddedUIRows(database.get());
    MessageRoute plain(log);
    plain.printLines = options.uiLevel == INSTALLUILEVEL_BASIC;
    if (!rows || rows->empty()) {
        log.Line(L"no MsiEmbeddedUI rows: installing without an embedded UI");
        return RunInstall(install.get(), plain);
    }
    for (const auto& row : *rows)
        log.Line(L"MsiEmbeddedUI row " + row.key + L": FileName " + row.fileName + L", Attributes " +
                 std::to_wstring(row.attributes) + L", MessageFilter " + FilterText(row.messageFilter));
    auto checked = CheckEmbeddedUIRows(std::move(*rows));
    if (const auto* invalid = std::get_if<InvalidEmbeddedUI>(&checked))
        return Fail(log, ERROR_INSTALL_PACKAGE_INVALID, L"invalid MsiEmbeddedUI table: " + invalid->reason);
    const auto& plan = std::get<EmbeddedUIPlan>(checked);
    if (const auto reason = ReasonNotToUse(plan.Dll(), options.uiLevel, install.get())) {
        log.Line(L"embedded UI not used: " + *reason);
        return RunInstall(install.get(), plain);
    }
    log.Line(L"embedded UI " + plan.Dll().fileName + L" used");
    return InstallWithEmbeddedUI(install.get(), database.get(), plan, options.uiLevel, log);
}

}  // namespace host
