#include "host/Execution.h"

#include "host/Console.h"
#include "host/InstallationOutcome.h"
#include "host/PackageSession.h"

#include <msi.h>
#include <msiquery.h>

namespace host {
namespace {

void ApplyInternalUILevel(DWORD level, HostLog& log) {
    if (level == INSTALLUILEVEL_NOCHANGE) return;
    const INSTALLUILEVEL previous = MsiSetInternalUI(static_cast<INSTALLUILEVEL>(level), nullptr);
    log.Line(L"MsiSetInternalUI(" + std::to_wstring(level) + L") -> " + std::to_wstring(previous) +
             L": the installer's own UI level from now on");
}

}  // namespace

Result<ExitCode> Execute(const std::wstring& package, DWORD clientProcessId, const HandOff& handOff,
                         DWORD internalUILevel, MessageRoute& route) {
    HostLog& log = route.log;
    PrintLine(L"execution: INSTALL in a session of its own");
    Result<proxy::UniqueMsiHandle> session =
        OpenPackageSession(package, clientProcessId, handOff.properties, L"execution", log);
    if (!session) return session.error();
    ApplyInternalUILevel(internalUILevel, log);
    route.session = session->get();
    UINT result = 0;
    const ULONGLONG start = GetTickCount64();
    {
        const ExternalUIRegistration registration(route);
        result = MsiDoActionW(session->get(), L"INSTALL");
    }
    log.Line(L"execution: MsiDoActionW(INSTALL) = " + std::to_wstring(result) + L", " +
             std::to_wstring(GetTickCount64() - start) + L" ms");
    log.Line(L"messages: " + route.CountsText());
    route.session = 0;
    InstallationOutcome outcome = JudgeInstallation(result, route.cancel);
    if (outcome.notice) {
        log.Line(*outcome.notice);
        PrintError(*outcome.notice);
    }
    return std::move(outcome.exit);
}

}  // namespace host
