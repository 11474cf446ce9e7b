#pragma once
// The installer's side of a test of the bridge: a real package whose
// CLIENTPROCESSID is this installation's, a resource folder holding the proxy
// and the test UI program (as CorvelUI.exe), and the proxy's three exports.

#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/uilibrary/EmbeddedUIHost.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ProxyInstallation {
public:
    explicit ProxyInstallation(PackageBuilder builder = PackageBuilder()) : id_(UniqueClientProcessId()) {
        builder.Property(L"CLIENTPROCESSID", id_);
        package_ = std::make_unique<Package>(builder.Open());
        proxy_ = std::make_unique<EmbeddedUIHost>(program_.Folder());
    }
    // A test that initialised and did not shut down leaves no program behind.
    ~ProxyInstallation() {
        if (initialized_ && !shutDown_) proxy_->Shutdown();
    }
    ProxyInstallation(const ProxyInstallation&) = delete;
    ProxyInstallation& operator=(const ProxyInstallation&) = delete;

    const ProgramFolder& Program() const { return program_; }
    const std::wstring& Id() const { return id_; }
    MSIHANDLE Handle() const { return package_->Handle(); }
    std::wstring Property(const wchar_t* name) const { return PropertyOf(Handle(), name); }

    UINT Initialize(DWORD& level) {
        initialized_ = true;
        return proxy_->Initialize(Handle(), program_.Folder().c_str(), &level);
    }
    INT Message(UINT type, MSIHANDLE record) { return proxy_->Message(type, record); }
    DWORD Shutdown() {
        shutDown_ = true;
        return proxy_->Shutdown();
    }

    // The UI calls the program received, as hex, in order; the replies to its requests.
    std::vector<std::string> Calls() const { return program_.Events("ui-call"); }
    std::vector<std::string> Replies() const { return program_.Events("reply"); }

private:
    std::wstring id_;
    ProgramFolder program_;
    std::unique_ptr<Package> package_;
    std::unique_ptr<EmbeddedUIHost> proxy_;
    bool initialized_ = false;
    bool shutDown_ = false;
};

}  // namespace testsupport
