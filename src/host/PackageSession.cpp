/*
 * Opens an installer session on a package and sets its properties, logging what was set.
 * CLIENTPROCESSID goes in first, then the caller's list in its own order. A failed open is
 * returned as a failure, but a refused property is only logged and the session is still handed to
 * the caller, who then owns the handle.
 */
#include "host/PackageSession.h"

#include <msi.h>
#include <msiquery.h>

namespace host {

Result<proxy::UniqueMsiHandle> OpenPackageSession(const std::wstring& package, DWORD clientProcessId,
                                                  const PropertyList& properties, const std::wstring& phase,
                                                  HostLog& log) {
    // This level holds for the whole process, not just for this session, and must be in force
    // before the open.
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    proxy::UniqueMsiHandle install;
    const UINT openAnswer = MsiOpenPackageW(package.c_str(), install.put());
    // Kept apart from other open failures so that it gets its own exit code.
    if (openAnswer == ERROR_PRODUCT_VERSION)
        return HostFailure{ExitCode::ProductVersion,
                           L"the installer refused the package " + package +
                               L": another version of this product is installed (error 1638)"};
    if (openAnswer != ERROR_SUCCESS)
        return HostFailure{ExitCode::PackageOpenFailed,
                           L"cannot open the package " + package + L" (error " + std::to_wstring(openAnswer) + L")"};
    log.Line(phase + L": opened a session of " + package + L" (handle " + std::to_wstring(install.get()) + L")");

    // The installer's client sets CLIENTPROCESSID, its own id; embedded UIs
    // name their pipes after it. By default this is not the client's process.
    const std::wstring clientId = std::to_wstring(clientProcessId);
    const UINT clientSet = MsiSetPropertyW(install.get(), L"CLIENTPROCESSID", clientId.c_str());
    log.Line(L"property CLIENTPROCESSID = \"" + clientId + L"\", the client's process id" +
             (clientProcessId == GetCurrentProcessId() ? std::wstring(L" (this process's own)")
                                                       : L" (this is process " + std::to_wstring(GetCurrentProcessId()) + L")") +
             (clientSet ? L" (refused: " + std::to_wstring(clientSet) + L")" : L""));
    // As these follow CLIENTPROCESSID, an entry of that name would replace the id set above, and
    // of two entries with one name the later wins.
    for (const auto& [name, value] : properties) {
        const UINT set = MsiSetPropertyW(install.get(), name.c_str(), value.c_str());
        log.Line(L"property " + name + L" = \"" + value + L"\"" +
                 (set ? L" (refused: " + std::to_wstring(set) + L")" : L""));
    }
    return install;
}

}  // namespace host
