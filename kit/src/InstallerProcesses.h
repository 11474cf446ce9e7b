#pragma once
// The processes a UI program serves. Its peer on both pipes is the process
// that started it: the embedded-UI DLL's process, which on Windows is not the
// installer's client that the command line names. The client's end ends the
// installation too, so either one ending ends the session.

#include "base/Holders.h"
#include "uikit/Result.h"

#include <windows.h>

#include <memory>

namespace uikit {

class InstallerProcesses {
public:
    // Opens this program's parent, refused when it has ended or when its id
    // now names a process created after this one (a reused id), and the
    // client clientProcessId, refused when it does not run; a client that
    // runs but may not be opened (another user's) is not watched. When
    // clientProcessId is this process, the session lives in the installer's
    // own process, which is then the peer.
    static Result<std::unique_ptr<InstallerProcesses>> Open(unsigned long clientProcessId);

    // Made only by Open.
    class Key {
        friend class InstallerProcesses;
        Key() = default;
    };
    explicit InstallerProcesses(Key) noexcept {}
    InstallerProcesses(const InstallerProcesses&) = delete;
    InstallerProcesses& operator=(const InstallerProcesses&) = delete;
    // Waits for a running watch callback, so none outlives the object.
    ~InstallerProcesses();

    // The only process accepted as the UI pipe's client and the request pipe's server.
    unsigned long PeerId() const noexcept { return peerId_; }
    // An event (not owned) signalled once the parent or the client has ended.
    HANDLE Gone() const noexcept { return gone_.get(); }
    // Which one ended, once Gone() is signalled.
    Error WhyGone() const;

private:
    static void CALLBACK Ended(PVOID self, BOOLEAN);
    bool Watch(HANDLE process, HANDLE& wait) noexcept;

    proxy::UniqueHandle parent_;
    proxy::UniqueHandle client_;
    proxy::UniqueHandle gone_;
    unsigned long peerId_ = 0;
    unsigned long clientId_ = 0;
    HANDLE parentWait_ = nullptr;
    HANDLE clientWait_ = nullptr;
};

}  // namespace uikit
