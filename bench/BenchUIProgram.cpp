// The UI program of the message benchmark, on the kit: answers every call at
// once and logs nothing. It asks for the record's texts when a file named
// "<own path>.records" lies beside it.

#include "uikit/UIKit.h"

#include <windows.h>

#include <string>

namespace {

class Answering final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override { return {0, 3, {}}; }
    int OnMessage(const uikit::Message& message) override {
        // Touch the texts, as a UI showing them would.
        return message.text.size() + message.fields.size() > 0 ? uikit::Ok : uikit::NotHandled;
    }
};

}  // namespace

int wmain() {
    const auto commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) return uikit::ExitCode(commandLine.error());
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    uikit::Options options;
    options.messageRecords = GetFileAttributesW((std::wstring(path) + L".records").c_str()) != INVALID_FILE_ATTRIBUTES;
    Answering handler;
    auto session = uikit::Session::Start(*commandLine, handler, options);
    if (!session) return uikit::ExitCode(session.error());
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
