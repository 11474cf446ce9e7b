#pragma once
// What a RequestClient holds: the request pipe, a stream over it whose waits
// end with the installer's processes, the installation's handle, the failure
// that stopped it, and the lock that makes its requests one at a time.

#include "protocol/PipeTransport.h"
#include "base/Holders.h"
#include "protocol/BufferedStream.h"
#include "uikit/RequestClient.h"

#include <memory>
#include <mutex>
#include <optional>

namespace uikit {

struct RequestClient::Connection {
    // installerGone: signalled once the installer's processes end; not owned,
    // duplicated for the connection's own waits. Null when that fails.
    static std::unique_ptr<Connection> Make(proxy::UniqueFile pipe, HANDLE installerGone, InstallHandle install) {
        proxy::UniqueHandle process;
        if (!DuplicateHandle(GetCurrentProcess(), installerGone, GetCurrentProcess(), process.put(), SYNCHRONIZE, FALSE,
                             0))
            return nullptr;
        return std::make_unique<Connection>(std::move(pipe), std::move(process), install);
    }

    Connection(proxy::UniqueFile p, proxy::UniqueHandle process, InstallHandle handle) noexcept
        : pipe(std::move(p)), installer(std::move(process)), transport(pipe.get(), installer.get()),
          stream(transport), install(handle) {}

    proxy::UniqueFile pipe;
    proxy::UniqueHandle installer;
    wire::PipeTransport transport;
    wire::BufferedStream stream;
    const InstallHandle install;
    // Held for a whole request, from its first byte to its reply's last, and
    // over every change of what follows.
    std::mutex lock;
    // Set once, under the lock; never changed after.
    std::optional<Error> failed;
    // EndServing closed the pipe.
    bool ended = false;
};

}  // namespace uikit
