// Plays the installer in front of the embedded-UI proxy DLL: builds a package
// whose resource folder ships user interfaces, calls the DLL's three entry
// points, and prints every call, what each user interface received and the
// answers. One function per scenario.

#include "protocol/Codec.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/WireBytes.h"
#include "support/uilibrary/EmbeddedUIHost.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace testsupport;

namespace {

void Print(const std::wstring& line) {
    const std::wstring text = line + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    std::fputs(bytes.c_str(), stdout);
    std::fflush(stdout);
}

// The INSTALLMESSAGE kind in the top byte of a message type, without its prefix.
std::wstring MessageKindName(UINT kind) {
    static const wchar_t* const kinds[] = {
        L"FATALEXIT",   L"ERROR",      L"WARNING",       L"USER",          L"INFO",       L"FILESINUSE",
        L"RESOLVESOURCE", L"OUTOFDISKSPACE", L"ACTIONSTART", L"ACTIONDATA", L"PROGRESS", L"COMMONDATA",
        L"INITIALIZE",  L"TERMINATE",  L"SHOWDIALOG"};
    if (kind < std::size(kinds)) return kinds[kind];
    switch (kind << 24) {
    case INSTALLMESSAGE_RMFILESINUSE: return L"RMFILESINUSE";
    case INSTALLMESSAGE_INSTALLSTART: return L"INSTALLSTART";
    case INSTALLMESSAGE_INSTALLEND: return L"INSTALLEND";
    default: return L"kind " + std::to_wstring(kind);
    }
}

std::wstring MessageTypeName(UINT type) {
    std::wstring name = L"INSTALLMESSAGE_" + MessageKindName(type >> 24);
    static const wchar_t* const buttons[] = {L"MB_OK",    L"MB_OKCANCEL", L"MB_ABORTRETRYIGNORE",
                                             L"MB_YESNOCANCEL", L"MB_YESNO", L"MB_RETRYCANCEL"};
    const UINT button = type & 0xF;
    if (button != MB_OK && button < std::size(buttons)) name += std::wstring(L" | ") + buttons[button];
    return name;
}

std::wstring AnswerName(long long answer) {
    static const wchar_t* const names[] = {L"not handled", L"IDOK",    L"IDCANCEL", L"IDABORT",
                                           L"IDRETRY",     L"IDIGNORE", L"IDYES",    L"IDNO"};
    if (answer == -1) return L"-1 (internal error)";
    if (answer >= 0 && answer < static_cast<long long>(std::size(names)))
        return std::to_wstring(answer) + L" (" + names[answer] + L")";
    return std::to_wstring(answer);
}

// One line for what a user interface reported about itself.
std::wstring Describe(const UILibraryCall& call) {
    if (call.event == L"attach") return L"loaded from " + call.Field(L"module");
    if (call.event == L"detach") return L"unloaded";
    if (call.event == L"init") {
        std::wstring text = L"InitializeEmbeddedUI(install " + call.Field(L"install") + L", folder " +
                            call.Field(L"path") + L", UI level " + call.Field(L"seen") + L")";
        if (!call.Field(L"stored").empty()) text += L", stored UI level " + call.Field(L"stored");
        return text + L", answered " + call.Field(L"answer");
    }
    if (call.event == L"message")
        return L"EmbeddedUIHandler(" + MessageTypeName(std::stoul(call.Field(L"type"))) + L", record " +
               call.Field(L"record") + L"), answered " + AnswerName(std::stoll(call.Field(L"answer")));
    if (call.event == L"shutdown") return L"ShutdownEmbeddedUI(), answered " + call.Field(L"answer");
    return call.event;
}

// The installer's side of one installation: the package, its resource
// folder, the proxy DLL loaded from that folder, and the record of what the
// in-process user interfaces received.
class DemoInstallation {
public:
    // A UI library the package ships: an outdated copy in the resource folder
    // (as the installer extracts it), the library itself in the Binary table.
    void ShipUILibrary(const std::wstring& name) {
        WriteFileBytes(folder_.Path() + name, Bytes{'o', 'l', 'd'});
        builder_.Binary(name, ReadFileBytes(BinaryFolder() + kUILibrary));
        libraries_.push_back(name);
        Print(L"  ships " + name + L": a 3-byte stale copy in the resource folder, " +
              std::to_wstring(ReadFileBytes(BinaryFolder() + kUILibrary).size()) + L" bytes in the Binary table");
    }

    // What a library answers from its next call on.
    void Answers(const std::wstring& library, const UILibraryBehaviour& behaviour) {
        recorder_.Configure(library, behaviour);
    }

    void Open() {
        package_.emplace(builder_.Open());
        host_.emplace(folder_.Path());
        Print(L"  package " + package_->Path() + L", install handle " + std::to_wstring(package_->Handle()));
        Print(L"  resource folder " + folder_.Path() + L" (the proxy DLL is there too)");
    }

    MSIHANDLE Record(const std::vector<std::wstring>& fields) {
        MSIHANDLE record = MsiCreateRecord(static_cast<UINT>(fields.size()));
        for (UINT i = 0; i < fields.size(); ++i) MsiRecordSetStringW(record, i + 1, fields[i].c_str());
        records_.emplace_back(record);
        return record;
    }

    void Initialize(DWORD level) {
        Print(L"");
        Print(L"installer -> InitializeEmbeddedUI(install " + std::to_wstring(package_->Handle()) +
              L", resource folder, UI level " + std::to_wstring(level) + L")");
        const UINT answer = host_->Initialize(package_->Handle(), folder_.Path().c_str(), &level);
        PrintWhatTheLibrariesReceived();
        for (const auto& library : libraries_)
            Print(L"    " + library + L" now holds " +
                  std::to_wstring(ReadFileBytes(folder_.Path() + library).size()) + L" bytes (refreshed)");
        Print(L"  <- " + std::to_wstring(answer) + L" (the libraries' own answers are not passed on), UI level now " +
              std::to_wstring(level) + L" (the last library that stored one wins)");
    }

    void Message(UINT type, MSIHANDLE record) {
        Print(L"");
        Print(L"installer -> EmbeddedUIHandler(" + MessageTypeName(type) + L", record " + std::to_wstring(record) +
              L")");
        const INT answer = host_->Message(type, record);
        PrintWhatTheLibrariesReceived();
        Print(L"  <- combined answer " + AnswerName(answer));
    }

    void Shutdown() {
        Print(L"");
        Print(L"installer -> ShutdownEmbeddedUI()");
        const DWORD answer = host_->Shutdown();
        PrintWhatTheLibrariesReceived();
        Print(L"  <- combined answer " + std::to_wstring(answer));
    }

private:
    void PrintWhatTheLibrariesReceived() {
        const auto calls = recorder_.Calls();
        for (std::size_t i = printed_; i < calls.size(); ++i)
            Print(L"    " + calls[i].library + L": " + Describe(calls[i]));
        printed_ = calls.size();
    }

    // Destroyed in reverse: records, the DLL, the package, then the folder.
    UILibraryRecorder recorder_;
    TempFolder folder_;
    PackageBuilder builder_;
    std::vector<std::wstring> libraries_;
    std::optional<Package> package_;
    std::optional<EmbeddedUIHost> host_;
    std::vector<proxy::UniqueMsiHandle> records_;
    std::size_t printed_ = 0;
};

// Two in-process UI libraries side by side: every call reaches both, in the
// order the folder lists them, and their answers are ORed bit by bit.
void TwoUILibraries() {
    Print(L"=== Scenario: two in-process UI libraries ===");
    DemoInstallation installation;
    installation.ShipUILibrary(L"Welcome.dll");
    installation.ShipUILibrary(L"Progress.dll");
    installation.Answers(L"Welcome.dll", {.level = INSTALLUILEVEL_BASIC});
    // Its own answer to the initialisation goes no further than the proxy.
    installation.Answers(L"Progress.dll", {.init = ERROR_INSTALL_USEREXIT, .level = INSTALLUILEVEL_REDUCED});
    installation.Open();

    installation.Initialize(INSTALLUILEVEL_FULL);

    installation.Answers(L"Welcome.dll", {.message = 0});
    installation.Answers(L"Progress.dll", {.message = IDOK});
    installation.Message(INSTALLMESSAGE_ACTIONSTART,
                         installation.Record({L"InstallFiles", L"Copying new files", L"File: [1]"}));

    installation.Answers(L"Welcome.dll", {.message = IDOK});
    installation.Answers(L"Progress.dll", {.message = 0});
    installation.Message(INSTALLMESSAGE_WARNING | MB_OKCANCEL, installation.Record({L"Low on disk space"}));

    // The answers are not interpreted: IDYES (6) | IDNO (7) is 7.
    installation.Answers(L"Welcome.dll", {.message = IDYES});
    installation.Answers(L"Progress.dll", {.message = IDNO});
    installation.Message(INSTALLMESSAGE_USER | MB_YESNO, installation.Record({L"Keep your settings?"}));

    // IDCANCEL on a progress message cancels the installation.
    installation.Answers(L"Welcome.dll", {.message = 0, .shutdown = 0});
    installation.Answers(L"Progress.dll", {.message = IDCANCEL, .shutdown = 0});
    installation.Message(INSTALLMESSAGE_PROGRESS, installation.Record({L"2", L"1000"}));

    installation.Shutdown();
    Print(L"");
}

}  // namespace

int wmain() {
    try {
        TwoUILibraries();
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "demo failed: %s\n", failure.what());
        return 1;
    }
}
