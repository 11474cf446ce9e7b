#include "host/ClientWatch.h"

#include "base/Holders.h"

#include <windows.h>

#include <string>

namespace host {

struct ClientWatch::Watcher {
    Watcher(proxy::UniqueHandle client, DWORD clientId) noexcept : client(std::move(client)), clientId(clientId) {}

    static DWORD WINAPI Run(LPVOID parameter) {
        auto& self = *static_cast<Watcher*>(parameter);
        const HANDLE both[] = {self.client.get(), self.stop.get()};
        // The client's life: it outlasts the installation, which a person's
        // answers may hold as long as they take, so this wait has no bound; it
        // ends when the client ends or this process's run is over.
        if (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0) {
            self.log->Line(L"the client process " + std::to_wstring(self.clientId) +
                          L" ended before the installation: the installation's process ends with it");
            TerminateProcess(GetCurrentProcess(), ERROR_INSTALL_FAILURE);
        }
        return 0;
    }

    proxy::UniqueHandle client;
    DWORD clientId;
    HostLog* log = nullptr;
    proxy::UniqueHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    proxy::UniqueHandle thread;
};

Result<ClientWatch> ClientWatch::Take(const InstallationProcessHandoff& handoff) {
    const auto client = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(handoff.clientProcess));
    if (GetProcessId(client) != handoff.clientProcessId)
        return HostFailure{ExitCode::BadCommandLine,
                           L"the handle " + std::to_wstring(handoff.clientProcess) +
                               L" that the switch names is not the client's process " +
                               std::to_wstring(handoff.clientProcessId) +
                               L": the installation's process runs only when EmbeddedUIHost.exe starts it"};
    return ClientWatch(std::make_unique<Watcher>(proxy::UniqueHandle(client), handoff.clientProcessId));
}

void ClientWatch::Start(HostLog& log) {
    if (watcher_->thread) return;
    watcher_->log = &log;
    if (watcher_->stop)
        watcher_->thread.reset(CreateThread(nullptr, 0, &Watcher::Run, watcher_.get(), 0, nullptr));
    if (!watcher_->thread)
        log.Line(L"the client's process cannot be watched (error " + std::to_wstring(GetLastError()) +
                 L"); this process ends with the client only through its job");
}

ClientWatch::ClientWatch(std::unique_ptr<Watcher> watcher) noexcept : watcher_(std::move(watcher)) {}
ClientWatch::ClientWatch(ClientWatch&&) noexcept = default;

ClientWatch::~ClientWatch() {
    if (!watcher_ || !watcher_->thread) return;
    SetEvent(watcher_->stop.get());
    // Our own thread, which returns as soon as it sees the event.
    WaitForSingleObject(watcher_->thread.get(), INFINITE);
}

}  // namespace host
