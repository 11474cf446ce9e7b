// The kit's public headers alone bring neither the installer's header nor
// windows.h: a UI program includes what it uses itself.

#include "uikit/UIKit.h"

#if defined(_MSI_H_) || defined(_MSIQUERY_H_)
#error "the kit's headers pulled in the installer's headers"
#endif
#if defined(_WINDOWS_)
#error "the kit's headers pulled in windows.h"
#endif

#include <windows.h>

// Implements just the two overrides below, enough to start a session, so the build proves that the
// kit's header suffices for a whole program.
class Quiet final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::None);
    }
    uikit::Answer OnMessage(const uikit::Message&) override { return uikit::Answer::NotHandled; }
};

int wmain() {
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) return uikit::ExitCode(commandLine.error());
    Quiet handler;
    // The session is given the handler by reference, so the handler is declared first and is
    // destroyed after the session.
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, handler);
    if (!session) return uikit::ExitCode(session.error());
    // Blocks until the session is over; a failed wait becomes the process's exit code, as the
    // earlier failures do.
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
