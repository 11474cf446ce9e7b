#pragma once
// What a RequestClient holds: the request pipe, a stream over it whose waits
// end with the installer's processes, and the failure that stopped it.

#include "protocol/PipeTransport.h"
#include "base/Holders.h"
#include "protocol/BufferedStream.h"
#include "uikit/RequestClient.h"

#include <memory>
#include <optional>

namespace uikit {

struct RequestClient::Connection {
    // installerGone: signalled once the installer's processes end; not owned,
    // duplicated for the connection's own waits. Null when that fails.
    static std::unique_ptr<Connection> Make(proxy::UniqueFile pipe, HANDLE installerGone) {
        proxy::UniqueHandle process;
        if (!DuplicateHandle(GetCurrentProcess(), installerGone, GetCurrentProcess(), process.put(), SYNCHRONIZE, FALSE,
                             0))
            return nullptr;
        return std::make_unique<Connection>(std::move(pipe), std::move(process));
    }

    Connection(proxy::UniqueFile p, proxy::UniqueHandle process) noexcept
        : pipe(std::move(p)), installer(std::move(process)), transport(pipe.get(), installer.get()),
          stream(transport) {}

    proxy::UniqueFile pipe;
    proxy::UniqueHandle installer;
    proxy::PipeTransport transport;
    proxy::BufferedStream stream;
    std::optional<Error> failed;

};

}  // namespace uikit
