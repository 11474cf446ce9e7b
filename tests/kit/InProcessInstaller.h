#pragma once
// This process as the installer of the requests' package, for the kit's
// tests of its request clients: the proxy's own request server and its
// client of the UI connection, against a real package.

#include "bridge/RequestPipe.h"
#include "bridge/UIConnection.h"
#include "base/Holders.h"
#include "protocol/PipeNames.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"
#include "support/RequestPackage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace kittest {

// This process as the installer of the requests' package: the proxy's request
// server on a thread of its own, and the initialize call once the program's
// side has started its session.
class Installer {
public:
    Installer()
        : package_(testsupport::RequestPackage().Open()), self_(OpenProcess(SYNCHRONIZE, FALSE, GetCurrentProcessId())) {
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            EXPECT_EQ(0u, package_.Action(action));
        proxy::StoreInstallHandle(package_.Handle());
        pipe_ = proxy::CreateRequestPipe(wire::RequestPipeName(Id()));
        // The pipe closes when serving ends, as the proxy's does.
        server_ = std::thread([this] {
            proxy::ServeRequestPipe(pipe_.get(), GetCurrentProcessId(), self_.get());
            pipe_.reset();
        });
    }
    ~Installer() {
        if (server_.joinable()) server_.join();
    }
    bool Initialize() {
        connection_ = proxy::UIConnection::Connect(wire::UIPipeName(Id()), GetCurrentProcessId(), self_.get(), 10000);
        return connection_ && connection_->Initialize(Install(), L"C:\\folder\\", 5, false).result == 0;
    }
    // Once the program's side has closed the requests: the server's end and the shutdown call.
    void Shutdown() {
        server_.join();
        ASSERT_TRUE(connection_);
        // Closed after the answer, as the installer does: the session ends with that.
        EXPECT_EQ(std::exchange(connection_, nullptr)->Shutdown(), std::optional<std::int32_t>(0));
    }
    std::uint32_t Install() const { return static_cast<std::uint32_t>(package_.Handle()); }

private:
    static std::wstring Id() { return std::to_wstring(GetCurrentProcessId()); }
    testsupport::Package package_;
    proxy::UniqueHandle self_;
    proxy::UniqueFile pipe_;
    std::thread server_;
    std::shared_ptr<proxy::UIConnection> connection_;
};

}  // namespace kittest
