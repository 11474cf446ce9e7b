#pragma once
// The embedded-UI proxy's own diagnostic log, brought into the host's /l log.
// When the package's embedded UI is the proxy (known by its version
// resource) and the host keeps a log, the host points EMBEDDEDUIPROXYLOG at a
// file of its own, unless the command line named one, and copies each line
// that the proxy writes during this run as it is written, labelled "proxy|",
// so a proxy that waits shows it while it waits.

#include "host/HostLog.h"

#include <windows.h>
#include <msi.h>

#include <memory>
#include <optional>
#include <string>

namespace host {

// True when the DLL at path carries the proxy's version resource.
bool IsEmbeddedUIProxy(const std::wstring& dllPath);

class ProxyLogCapture {
public:
    // How often the file is looked at for new lines while the proxy runs.
    static constexpr DWORD kPollMs = 100;

    // Nothing when the log is off or the DLL is not the proxy. Otherwise the
    // proxy's lines are copied into log (which must outlive the capture) from
    // now on, on a thread of the capture's own.
    static std::optional<ProxyLogCapture> Begin(MSIHANDLE install, const std::wstring& dllPath, HostLog& log);

    ProxyLogCapture(ProxyLogCapture&& other) noexcept;
    ProxyLogCapture& operator=(ProxyLogCapture&&) = delete;
    ProxyLogCapture(const ProxyLogCapture&) = delete;
    ~ProxyLogCapture();

    // Stops following and copies what is left, a last line without its end
    // included; says so when the proxy wrote nothing. Once only.
    void Finish();

private:
    struct Follower;
    explicit ProxyLogCapture(std::unique_ptr<Follower> follower) noexcept;

    std::unique_ptr<Follower> follower_;
};

}  // namespace host
