// The UI program of the message benchmark, on the kit: answers every call at
// once and logs nothing. It asks for the record's texts when a file named
// "<own path>.records" lies beside it. Beside the kit's session it serves a
// bare echo on a byte pipe of its own ("<UI pipe name>echo"): it reads the
// number of bytes that "<own path>.echo" holds as text and answers 4 bytes,
// so the benchmark can time the same bytes without the proxy and the kit.

#include "base/Holders.h"
#include "uikit/UIKit.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class Answering final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::Basic);
    }
    uikit::Answer OnMessage(const uikit::Message& message) override {
        // Touch the texts, as a UI showing them would.
        return message.text.size() + message.fields.size() > 0 ? uikit::Answer::Ok : uikit::Answer::NotHandled;
    }
};

// Plain blocking reads and writes: the pipe alone, nothing of ours.
void ServeEcho(std::wstring name, std::size_t requestBytes) {
    const proxy::UniqueFile owned(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, 1, 4096, 4096, 0, nullptr));
    if (!owned) return;
    const HANDLE pipe = owned.get();
    if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        std::vector<std::uint8_t> request(requestBytes);
        const std::uint8_t reply[4] = {1, 0, 0, 0};
        for (bool open = true; open;) {
            for (std::size_t got = 0; open && got < requestBytes;) {
                DWORD read = 0;
                open = ReadFile(pipe, request.data() + got, static_cast<DWORD>(requestBytes - got), &read, nullptr) &&
                       read > 0;
                got += read;
            }
            DWORD written = 0;
            open = open && WriteFile(pipe, reply, sizeof reply, &written, nullptr);
        }
    }
}

}  // namespace

int wmain() {
    const auto commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) return uikit::ExitCode(commandLine.error());
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    uikit::Options options;
    options.messageRecords = GetFileAttributesW((std::wstring(path) + L".records").c_str()) != INVALID_FILE_ATTRIBUTES;
    std::size_t echoBytes = 0;
    std::ifstream((std::wstring(path) + L".echo").c_str()) >> echoBytes;
    if (echoBytes > 0) {
        const std::wstring command = GetCommandLineW();
        const std::wstring pid = command.substr(command.rfind(L' ') + 1);
        std::thread(ServeEcho, L"\\\\.\\pipe\\ToCorvelUI" + pid + L"echo", echoBytes).detach();
    }
    Answering handler;
    auto session = uikit::Session::Start(*commandLine, handler, options);
    if (!session) return uikit::ExitCode(session.error());
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
