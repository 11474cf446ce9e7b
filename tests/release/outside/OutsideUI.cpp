// A UI program on the released kit. It reports what it saw to the file that
// the property OUTSIDE_REPORT names: the product's name and the kit's
// version while the installer waits, the number of messages at shutdown.

#include <uikit/UIKit.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// An empty path drops the line, so a run without the property goes on and leaves no report. The
// file is opened anew for each line, and mode "a" keeps what earlier calls wrote.
void Append(const std::wstring& path, const std::wstring& line) {
    if (path.empty()) return;
    if (FILE* report = _wfopen(path.c_str(), L"a")) {
        std::fwprintf(report, L"%ls\n", line.c_str());
        std::fclose(report);
    }
}

// A failure of the program's own, in the kit's generic result type.
struct NoReport {
    std::wstring why;
};

uikit::Outcome<std::wstring, NoReport> ReportPath(uikit::RequestClient& requests, uikit::InstallHandle install) {
    if (auto path = requests.GetProperty(install, L"OUTSIDE_REPORT"); path && !path->empty()) return *path;
    return NoReport{L"OUTSIDE_REPORT is not set"};
}

class OutsideProgram final : public uikit::Handler {
public:
    uikit::InstallHandle install;
    std::wstring reportPath;
    int messages = 0;

    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall& call) override {
        install = call.install;
        return uikit::HandshakeAnswer::TakeOver(uikit::UILevel::None);
    }

    uikit::Answer OnMessage(const uikit::Message&) override {
        ++messages;
        return uikit::Answer::NotHandled;
    }

    std::uint32_t OnShutdown() override {
        // Needs the reportPath that wmain fills in; while that is empty, the count is dropped.
        Append(reportPath, L"messages " + std::to_wstring(messages));
        return 0;
    }
};

}  // namespace

int wmain() {
    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) return uikit::ExitCode(commandLine.error());
    OutsideProgram program;
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, program);
    if (!session) return uikit::ExitCode(session.error());

    if (uikit::Result<uikit::RequestClient> requests = session->OpenRequests()) {
        if (const uikit::Outcome<std::wstring, NoReport> path = ReportPath(*requests, program.install))
            program.reportPath = *path;
        if (auto name = requests->GetProperty(program.install, L"ProductName"))
            Append(program.reportPath, L"product " + *name);
        Append(program.reportPath, L"kit " + std::wstring(uikit::VersionText) + L" " +
                                       std::to_wstring(8 * sizeof(void*)) + L"-bit");
        requests->EndServing();
    }
    const uikit::Result<void> ended = session->WaitForEnd();
    return ended ? 0 : uikit::ExitCode(ended.error());
}
