#pragma once
// In the installation's process: the client that started it, watched while
// the installation runs. The client waits for this process, so it ends first
// only when it is ended from outside; then this process ends too. The
// client's job does the same where it could make one: the watch serves where
// it could not (a client in a job that allows neither nesting nor breakaway).

#include "host/HostLog.h"
#include "host/InstallationProcessSwitch.h"

#include <memory>

namespace host {

class ClientWatch {
public:
    // Takes over the inherited handle of the client's process that the
    // handoff names, before anything else the handoff names is trusted.
    // Fails (1639) when the handle is not the client's process.
    static Result<ClientWatch> Take(const InstallationProcessHandoff& handoff);

    // Watches the client from now on, on a thread of its own, and says in
    // log when it ends; log must outlive the watch. Once only.
    void Start(HostLog& log);

    ClientWatch(ClientWatch&&) noexcept;
    ClientWatch& operator=(ClientWatch&&) = delete;
    ~ClientWatch();  // stops watching

private:
    struct Watcher;
    explicit ClientWatch(std::unique_ptr<Watcher> watcher) noexcept;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace host
