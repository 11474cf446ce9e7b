// A UI program on the kit that takes over the UI, answers nothing itself and
// writes down what the installer sends, for the progress tracker's recorded
// streams. It appends to the file MESSAGE_RECORD names (UTF-8), one line per
// message:
//   progress F1 F2 F3 F4    a PROGRESS record's fields 1 to 4 (as many as it has)
//   actiondata              an ACTIONDATA message
//   actionstart NAME        an ACTIONSTART message, with its action's name
//   installend F3           an INSTALLEND message and its result field
// and, to the file MESSAGE_RECORD_TEXTS names (when set), every ACTIONSTART
// and ACTIONDATA message's fields and formatted text.

#include "uikit/UIKit.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Append(const wchar_t* variable, const std::wstring& line) {
    const wchar_t* path = _wgetenv(variable);
    if (!path || !*path) return;
    if (FILE* file = _wfopen(path, L"a, ccs=UTF-8")) {
        std::fwprintf(file, L"%ls\n", line.c_str());
        std::fclose(file);
    }
}

std::wstring Field(const uikit::Message& message, std::size_t index) {
    return index < message.fields.size() ? message.fields[index] : std::wstring();
}

class Recorder final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        return uikit::HandshakeAnswer::TakeOver();
    }

    uikit::Answer OnMessage(const uikit::Message& message) override {
        using uikit::MessageKind;
        switch (message.kind) {
        case MessageKind::Progress: {
            std::wstring line = L"progress";
            for (std::size_t i = 1; i < message.fields.size(); ++i) line += L" " + message.fields[i];
            Append(L"MESSAGE_RECORD", line);
            break;
        }
        case MessageKind::ActionData:
            Append(L"MESSAGE_RECORD", L"actiondata");
            break;
        case MessageKind::ActionStart:
            Append(L"MESSAGE_RECORD", L"actionstart " + Field(message, 1));
            break;
        case MessageKind::InstallEnd:
            Append(L"MESSAGE_RECORD", L"installend " + Field(message, 3));
            break;
        default:
            break;
        }
        if (message.kind == MessageKind::ActionStart || message.kind == MessageKind::ActionData) {
            std::wstring line = message.kind == MessageKind::ActionStart ? L"actionstart" : L"actiondata";
            for (std::size_t i = 0; i < message.fields.size(); ++i)
                line += L" [" + std::to_wstring(i) + L"]=" + message.fields[i];
            Append(L"MESSAGE_RECORD_TEXTS", line + L" text=" + message.text);
        }
        return uikit::Answer::NotHandled;
    }
};

}  // namespace

int wmain() {
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) return uikit::ExitCode(commandLine.error());
    Recorder recorder;
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, recorder);
    if (!session) return uikit::ExitCode(session.error());
    if (uikit::Result<uikit::RequestClient> requests = session->OpenRequests()) requests->EndServing();
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
