// A complete UI program on the kit. It reads the product's name and the
// package's features while the installer waits for it, then lets the
// installation run and writes every message it receives, with its text, to
// a log beside itself (CorvelUI.log for CorvelUI.exe).

#include "uikit/UIKit.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void Log(const std::wstring& line) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length < 4 || length >= MAX_PATH) return;
    std::wstring logPath(path, length - 4);
    if (FILE* log = _wfopen((logPath + L".log").c_str(), L"a, ccs=UTF-8")) {
        std::fwprintf(log, L"%ls\n", line.c_str());
        std::fclose(log);
    }
}

class MinimalProgram final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        // This program is the UI: the installer shows none of its own.
        return uikit::HandshakeAnswer::TakeOver().With(L"MINIMALUI_RAN", L"1");
    }

    uikit::Answer OnMessage(const uikit::Message& message) override {
        Log(L"message " + std::to_wstring(static_cast<int>(message.kind)) + L": " + message.text);
        // A real UI would show the question; this one lets the installer choose.
        return uikit::Answer::NotHandled;
    }

    std::uint32_t OnShutdown() override {
        Log(L"shutdown");
        return 0;
    }
};

}  // namespace

int wmain() {
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) {
        std::fwprintf(stderr, L"%ls\n", commandLine.error().message.c_str());
        return uikit::ExitCode(commandLine.error());
    }
    MinimalProgram program;
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, program);
    if (!session) {
        Log(session.error().message);
        return uikit::ExitCode(session.error());
    }

    // The dialogs' part: read the installation while the installer serves us.
    if (uikit::Result<uikit::RequestClient> requests = session->OpenRequests()) {
        const uikit::InstallHandle install = requests->Installation();
        if (auto name = requests->GetProperty(install, L"ProductName")) Log(L"product " + *name);
        if (auto database = requests->GetActiveDatabase(install))
            if (auto rows = requests->SelectRows(*database, L"Feature", {L"Feature"}, {}, L""))
                for (const uikit::Row& row : *rows) Log(L"feature " + row.at(0));
        if (const uikit::Error* failed = requests->Failed()) Log(failed->message);
        // Lets InitializeEmbeddedUI return: the installation goes on.
        requests->EndServing();
    }

    // Ends after the shutdown call, or at once when the installer goes away.
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
