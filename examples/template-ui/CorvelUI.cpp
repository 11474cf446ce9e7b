// The skeleton of a UI program on the kit, to grow into your own: it takes
// over the installation's UI, reads the installation while the installer
// waits for it (where your pages go), asks the user the installer's
// questions in message boxes, and ends with the kit's exit code when the
// kit fails. docs/ui-program.md explains every call.

#include <uikit/UIKit.h>

#include <windows.h>

#include <string>

namespace {

// A message box's buttons and icon for the installer's question.
UINT MessageBoxStyle(const uikit::Message& message) {
    UINT style = static_cast<UINT>(message.buttons);
    switch (message.icon) {
    case uikit::Icon::Error: style |= MB_ICONERROR; break;
    case uikit::Icon::Question: style |= MB_ICONQUESTION; break;
    case uikit::Icon::Warning: style |= MB_ICONWARNING; break;
    case uikit::Icon::Information: style |= MB_ICONINFORMATION; break;
    case uikit::Icon::None: break;
    }
    return style | (static_cast<UINT>(message.defaultButton) - 1) * MB_DEFBUTTON2 | MB_SETFOREGROUND;
}

class TemplateProgram final : public uikit::Handler {
public:
    uikit::InstallHandle install;
    uikit::UILevel level = uikit::UILevel::Full;
    std::wstring productName = L"Setup";

    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall& call) override {
        install = call.install;
        level = call.uiLevel;
        // The program is the UI at every level, basic too: the installer shows
        // none of its own (Basic would add its progress window beside yours).
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::None);
    }

    uikit::Answer OnMessage(const uikit::Message& message) override {
        switch (message.kind) {
        case uikit::MessageKind::FatalExit:
        case uikit::MessageKind::Error:
        case uikit::MessageKind::Warning:
        case uikit::MessageKind::User:
        case uikit::MessageKind::OutOfDiskSpace:
            if (message.text.empty()) return uikit::Answer::NotHandled;
            // A question waits for the user: the installer waits with it, as it should.
            return static_cast<uikit::Answer>(
                MessageBoxW(nullptr, message.text.c_str(), productName.c_str(), MessageBoxStyle(message)));
        default:
            // Progress, action texts and the rest: show them on your pages.
            return uikit::Answer::NotHandled;
        }
    }
};

}  // namespace

int wmain() {
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) {
        MessageBoxW(nullptr, commandLine.error().message.c_str(), L"CorvelUI", MB_ICONERROR);
        return uikit::ExitCode(commandLine.error());
    }
    TemplateProgram program;
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, program);
    if (!session) return uikit::ExitCode(session.error());

    // While the requests are open the installer waits: this is where your
    // pages run, read the installation and set what the user chose
    // (SetProperty, SetFeatureState, SetTargetPath). At basic and reduced UI
    // (program.level) there is nothing to choose: read what your progress
    // window shows and end serving at once.
    if (uikit::Result<uikit::RequestClient> requests = session->OpenRequests()) {
        if (auto name = requests->GetProperty(program.install, L"ProductName"); name && !name->empty())
            program.productName = *name;
        // Lets the installation go on.
        requests->EndServing();
    }

    // Ends after the installer's shutdown call, or at once when the installer goes away.
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
