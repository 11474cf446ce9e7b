// The kit's two request clients, the C interface (uikit.dll) and the C++
// client, against the proxy's own request server of a real package: requests
// made from several threads at once each get their own reply, and the
// installation's handle comes with the open requests, with no request made.

#include "kit/InProcessInstaller.h"
#include "kit/capi/LastFailure.h"
#include "support/TypedText.h"
#include "uikit/UIKit.h"
#include "uikit/uikit_c.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kittest::Installer;
using testsupport::TypedText;

// Runs one scenario against two adapters, each of which reduces a client to the same three
// closures: echo, installation handle and close. An adapter's constructor starts a session in this
// process, has the in-process installer initialize against it and then opens the requests. The
// scenario checks the handle, sends echoes from several threads at once, closes the requests and
// shuts the installer down. The adapter's destructor then waits for the session's end, so the
// shutdown has to come before it. The closures borrow the adapter and must not outlive it.
constexpr int kThreads = 8;
// Keep this at 1000 or below: the number sent is t * 1000 + i, so thread 0 uses 0 to 149 and
// thread 1 starts at 1000.
constexpr int kRequestsEach = 150;

uikit_intptr UIKIT_CALL TakeOver(void*, const uikit_initialize_call*, uikit_handshake) { return 0; }
uikit_intptr UIKIT_CALL NotHandled(void*, const uikit_message*) { return 0; }

class TakeOverHandler final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        return uikit::HandshakeAnswer::TakeOver();
    }
    uikit::Answer OnMessage(const uikit::Message&) override { return uikit::Answer::NotHandled; }
};

// One client with its requests open: an echo from any thread, and the
// installation's handle as it came with the requests.
struct Client {
    // Returns the text followed by the number in decimal. A failure comes back as "(failed: ...)",
    // which cannot match the expected echo, so the scenario reports it with its cause.
    std::function<std::wstring(const std::wstring& text, int number)> echo;
    std::function<std::optional<std::uint32_t>()> installation;
    std::function<void()> close;
};

// The C interface's session, started, initialized and open.
class CClient {
public:
    explicit CClient(Installer& installer) {
        const std::wstring line = L"CorvelUI.exe /embeddedui " + std::to_wstring(GetCurrentProcessId());
        const uikit_callbacks callbacks{sizeof(uikit_callbacks), TakeOver, NotHandled, nullptr, nullptr, nullptr};
        EXPECT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, nullptr,
                                        nullptr, &session_));
        // Starts at 1 so that the check for 0 below proves the refused call wrote the output.
        uikit_uint32 install = 1;
        EXPECT_EQ(UIKIT_NOT_SERVING, uikit_installation(session_, &install)) << "the requests are not open yet";
        EXPECT_EQ(install, 0u);
        EXPECT_TRUE(installer.Initialize());
        EXPECT_EQ(UIKIT_OK, uikit_open_requests(session_, 10000)) << TypedText(LastFailure(session_));
    }
    // The wait relies on the installer having been shut down already; the session is freed only
    // after it.
    ~CClient() {
        EXPECT_EQ(UIKIT_OK, uikit_wait_for_end_within(session_, 10000));
        EXPECT_EQ(UIKIT_OK, uikit_session_free(session_));
    }
    Client Get() {
        return {[this](const std::wstring& text, int number) {
                    wchar_t* echo = nullptr;
                    uikit_uint32 length = 0;
                    if (uikit_echo_with_number(session_, text.c_str(), static_cast<uikit_uint32>(text.size()), number,
                                               &echo, &length) != UIKIT_OK)
                        return L"(failed: " + LastFailure(session_) + L")";
                    // Copied by length before the kit's buffer is given back; the buffer must not
                    // be read after uikit_free.
                    std::wstring copy(echo, length);
                    uikit_free(echo);
                    return copy;
                },
                [this]() -> std::optional<std::uint32_t> {
                    uikit_uint32 install = 0;
                    if (uikit_installation(session_, &install) != UIKIT_OK) return std::nullopt;
                    return install;
                },
                [this] {
                    EXPECT_EQ(UIKIT_OK, uikit_close_requests(session_));
                    uikit_uint32 install = 1;
                    EXPECT_EQ(UIKIT_NOT_SERVING, uikit_installation(session_, &install)) << "the requests are closed";
                }};
    }

private:
    uikit_session session_ = nullptr;
};

// The C++ client, the same way.
class CppClient {
public:
    explicit CppClient(Installer& installer)
        : session_(uikit::Session::Start(uikit::CommandLine{GetCurrentProcessId()}, handler_)) {
        EXPECT_TRUE(session_);
        EXPECT_TRUE(installer.Initialize());
        if (session_) requests_.emplace(session_->OpenRequests());
        // Two levels to check: the optional is empty if the session did not start, and the Result
        // inside it can hold an error instead of a client.
        EXPECT_TRUE(requests_ && *requests_);
    }
    ~CppClient() {
        if (session_) {
            EXPECT_TRUE(session_->WaitForEnd(std::chrono::seconds(10)));
        }
    }
    Client Get() {
        uikit::RequestClient& requests = **requests_;
        return {[&requests](const std::wstring& text, int number) {
                    const uikit::Result<std::wstring> echo = requests.EchoWithNumber(text, number);
                    return echo ? *echo : L"(failed: " + echo.error().message + L")";
                },
                [&requests]() -> std::optional<std::uint32_t> { return requests.Installation().value; },
                [&requests] {
                    EXPECT_EQ(requests.Failed(), nullptr);
                    requests.EndServing();
                }};
    }

private:
    // Declaration order matters: the session is built with this handler, and members are destroyed
    // in reverse, so the requests go first, then the session, then the handler.
    TakeOverHandler handler_;
    uikit::Result<uikit::Session> session_;
    std::optional<uikit::Result<uikit::RequestClient>> requests_;
};

// Each thread's requests carry its own text and number: a reply that went to
// another thread, or was read in part by one, shows as a wrong echo.
template <typename Made>
void RequestsFromSeveralThreadsEachGetTheirOwnReply() {
    // Declared outside the block so that the adapter, whose destructor still waits for the
    // session, is destroyed first.
    Installer installer;
    {
        Made made(installer);
        const Client client = made.Get();
        // Checked before the first echo, so the handle cannot have come from a request.
        EXPECT_EQ(client.installation(), std::optional<std::uint32_t>(installer.Install()))
            << "the handle comes with the open requests";
        // One slot per thread, sized up front: each thread appends only to its own, so no lock is
        // needed, and the slots are read after the joins.
        std::vector<std::vector<std::wstring>> wrong(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRequestsEach; ++i) {
                    // The padding cycles from 0 to 600 characters, so neighbouring requests differ
                    // in length. With t = 2 and i = 8, the text is "thread 2 request 8", 100 x's
                    // and " #"; the number is 2008, so the echo must end in "#2008".
                    const std::wstring text = L"thread " + std::to_wstring(t) + L" request " + std::to_wstring(i) +
                                              std::wstring(static_cast<std::size_t>(i % 7) * 100, L'x') + L" #";
                    const std::wstring echo = client.echo(text, t * 1000 + i);
                    if (echo != text + std::to_wstring(t * 1000 + i)) wrong[t].push_back(echo);
                }
            });
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < kThreads; ++t) {
            SCOPED_TRACE("thread " + std::to_string(t));
            // The streamed part is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(wrong[t].empty()) << wrong[t].size() << " wrong echoes, the first: "
                                          << TypedText(wrong[t].front());
        }
        client.close();
        installer.Shutdown();
    }
}

TEST(RequestClients, TheCInterfacesRequestsFromSeveralThreadsEachGetTheirOwnReply) {
    RequestsFromSeveralThreadsEachGetTheirOwnReply<CClient>();
}
TEST(RequestClients, TheCppClientsRequestsFromSeveralThreadsEachGetTheirOwnReply) {
    RequestsFromSeveralThreadsEachGetTheirOwnReply<CppClient>();
}

}  // namespace
