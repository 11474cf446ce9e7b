#pragma once
// The embedded-UI proxy's own diagnostic log, brought into the host's /l log.
// When the package's embedded UI is the proxy (known by its version
// resource) and the host keeps a log, the host points EMBEDDEDUIPROXYLOG at a
// file of its own, unless the command line named one, and after shutdown
// appends what the proxy wrote during this run, each line labelled "proxy|".

#include "host/HostLog.h"

#include <windows.h>
#include <msi.h>

#include <optional>
#include <string>

namespace host {

// True when the DLL at path carries the proxy's version resource.
bool IsEmbeddedUIProxy(const std::wstring& dllPath);

class ProxyLogCapture {
public:
    // Nothing when the log is off or the DLL is not the proxy.
    static std::optional<ProxyLogCapture> Begin(MSIHANDLE install, const std::wstring& dllPath, HostLog& log);

    ProxyLogCapture(ProxyLogCapture&& other) noexcept;
    ProxyLogCapture& operator=(ProxyLogCapture&&) = delete;
    ProxyLogCapture(const ProxyLogCapture&) = delete;
    ~ProxyLogCapture();

    // Appends the lines written since Begin.
    void AppendTo(HostLog& log) const;

private:
    ProxyLogCapture(std::wstring path, unsigned long long startSize, bool ownFile) noexcept;

    std::wstring path_;
    unsigned long long startSize_;
    bool ownFile_;
};

}  // namespace host
