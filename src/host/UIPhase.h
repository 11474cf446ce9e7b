#pragma once
// The UI phase of an installation, as Windows Installer runs it in its
// client: the package opened in a session of its own, its embedded UI loaded
// from the resource folder and InitializeEmbeddedUI called, so the UI
// chooses by setting properties and feature states; nothing of the UI
// sequence runs first (unless /precost asks, for comparison). Then what the
// UI chose is read and the session is closed. The DLL stays loaded for the
// execution and is shut down and unloaded at the End.

#include "host/CommandLine.h"
#include "host/EmbeddedUIModule.h"
#include "host/GuardedCaller.h"
#include "host/HandOff.h"
#include "host/HostLog.h"
#include "host/Installation.h"
#include "host/PrivateFolder.h"
#include "host/ProxyLogCapture.h"
#include "host/Result.h"
#include "host/RunPathFinder.h"
#include "host/SessionChoices.h"
#include "package/EmbeddedUIPlan.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace host {

// How the UI phase ended, and what the execution runs with when it runs.
struct UIPhaseEnd {
    Result<ExitCode> stop = ExitCode::Success;  // failed: the execution does not run, and why
    DWORD internalUILevel = 0;                  // the installer's own UI level for the execution (0: unchanged)
    bool printLines = false;                    // a line per shown message, as the basic UI does
    bool embeddedUI = false;                    // the execution's messages go to the DLL
    std::optional<std::uint32_t> messageFilter;
    HandOffInput choices;
};

class UIPhase {
public:
    explicit UIPhase(HostLog& log) : log_(log) {}
    UIPhase(const UIPhase&) = delete;
    UIPhase& operator=(const UIPhase&) = delete;
    ~UIPhase();

    // Fails only where the run cannot go on at all (the package not opened,
    // the table unusable, the DLL not loaded or crashed in InitializeEmbeddedUI).
    Result<UIPhaseEnd> Run(const FoundRun& run, const HostOptions& options, DWORD clientProcessId, RunReport& report);

    // The loaded DLL, or none.
    EmbeddedUIModule* Module() { return module_ ? &*module_ : nullptr; }

    // After the execution, or instead of it: ShutdownEmbeddedUI when
    // InitializeEmbeddedUI ran, the DLL unloaded, the resource folder removed.
    // handler: whether the DLL crashed in EmbeddedUIHandler.
    Result<ExitCode> End(Result<ExitCode> exit, const Result<void>& handler);

private:
    Result<UIPhaseEnd> HostEmbeddedUI(MSIHANDLE install, const package::EmbeddedUIPlan& plan, const FoundRun& run,
                                      const HostOptions& options, DWORD givenLevel, RunReport& report,
                                      PropertySnapshot& before);

    HostLog& log_;
    std::optional<PrivateFolder> folder_;
    GuardedCaller caller_;  // before the module: it outlives it
    std::optional<EmbeddedUIModule> module_;
    std::optional<ProxyLogCapture> proxyLog_;
    std::wstring dllName_;
    bool initialized_ = false;  // InitializeEmbeddedUI returned (it did not crash)
    bool ended_ = false;
};

}  // namespace host
