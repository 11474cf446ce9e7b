// The sample UI program: a setup wizard on the UI program kit, shipped in a
// package as CorvelUI.exe. Every installer call runs on the window's thread
// (WindowThreadDispatcher), so the wizard's pages and the installer's
// messages meet on one thread without locks.
//
// The exit code says how the run ended (WizardFlow.h's ExitCodeOf):
//   0       the installation succeeded
//   1602    the user cancelled
//   1603    the installer reported a failure, or ended without saying how it went
//   2..14   the kit failed (uikit::ExitCode): a bad command line, the
//           installer went away (6: the wizard says so and closes itself
//           kLostCloseSeconds later), ...; 1 when the window cannot be made
// A GUI program has no console: what goes wrong before the wizard shows is a
// message box and a line in the wizard's log.

#include "WizardHandler.h"
#include "WizardModel.h"
#include "WizardWindow.h"

#include "uikit/UIKit.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <string>
#include <utility>

namespace {

int GiveUp(const wizard::WizardModel& model, const uikit::Error& error) {
    model.log.Line(L"cannot start: " + error.message);
    MessageBoxW(nullptr, error.message.c_str(), model.T(wizard::text::kAppTitle), MB_OK | MB_ICONERROR);
    return uikit::ExitCode(error);
}

// Where nobody can see a window, every call is answered without one: the
// initialize call declines with the level the installer proposed, so the
// installer goes on with its own UI at that level, as without this program.
class UnseenHandler final : public uikit::Handler {
public:
    UnseenHandler(const wizard::WizardModel& model, std::wstring why) : model_(model), why_(std::move(why)) {}
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall& call) override {
        model_.log.Line(L"declined at UI level " + std::to_wstring(static_cast<int>(call.uiLevel)) + L": " + why_);
        return uikit::HandshakeAnswer::Decline(call.uiLevel);
    }
    uikit::Answer OnMessage(const uikit::Message&) override { return uikit::Answer::NotHandled; }

private:
    const wizard::WizardModel& model_;
    std::wstring why_;
};

int Decline(const wizard::WizardModel& model, const uikit::CommandLine& commandLine, std::wstring why) {
    UnseenHandler handler(model, std::move(why));
    uikit::Result<uikit::Session> session = uikit::Session::Start(commandLine, handler, uikit::Options{});
    if (!session) {
        model.log.Line(L"cannot start: " + session.error().message);
        return uikit::ExitCode(session.error());
    }
    // A decline above basic still opens the request connection: closing it at
    // once tells the installer that nothing is asked (NotServing at basic).
    if (uikit::Result<uikit::RequestClient> requests = session->OpenRequests(); !requests &&
        requests.error().failure != uikit::Failure::NotServing)
        model.log.Line(L"declined, yet the request connection failed: " + requests.error().message);
    // Bounded: after the decline only the installer's shutdown call comes.
    const uikit::Result<void> ended = session->WaitForEnd(std::chrono::seconds(60));
    return ended ? 0 : uikit::ExitCode(ended.error());
}

}  // namespace

int wmain() {
    wizard::WizardModel model;
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) return GiveUp(model, commandLine.error());
    if (const auto seen = uikit::CanShowWindows(); !seen) return Decline(model, *commandLine, seen.error().message);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    // The Browse dialog is a shell object.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    int code = 1;
    {
        wizard::WizardWindow window(GetModuleHandleW(nullptr), model);
        if (window.Create()) {
            wizard::WizardHandler handler(window, model);
            uikit::WindowThreadDispatcher dispatcher;
            uikit::Options options;
            options.dispatcher = &dispatcher;
            // Reports are answered at once, so the installer does not wait while the window draws.
            options.reportAnswer = [&model](const uikit::Message& report) { return model.ReportAnswer(report); };
            uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, handler, options);
            if (!session) {
                code = GiveUp(model, session.error());
            } else {
                model.session = &*session;
                window.Run(static_cast<HANDLE>(session->EndEvent()));
                const uikit::Result<void> ended = session->WaitForEnd(std::chrono::milliseconds(0));
                code = model.flow.ExitCode();
                // A run whose end the kit could not see through says so, unless the outcome already does.
                if (code == 0 && !ended) code = uikit::ExitCode(ended.error());
            }
        } else {
            model.log.Line(L"cannot start: Windows made no window");
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
