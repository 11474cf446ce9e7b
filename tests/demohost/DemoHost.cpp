// Plays the installer in front of the embedded-UI proxy DLL: builds a package
// whose resource folder ships user interfaces, calls the DLL's three entry
// points, and prints every call, what each user interface received and the
// answers. One function per scenario.

#include "common/MessageNames.h"
#include "protocol/Codec.h"
#include "support/InstallablePackage.h"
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
std::wstring MessageTypeName(UINT type) {
    std::wstring name = L"INSTALLMESSAGE_" + proxy::MessageKindName(type);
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


// ---- The UI program through a real installation ---------------------------

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Reads one reply's values with the codec, as the UI program does.
class ReplyReader final : public wire::ByteStream {
public:
    explicit ReplyReader(const Bytes& bytes) : bytes_(bytes) {}
    bool AtEnd() const noexcept { return position_ == bytes_.size(); }

protected:
    bool DoWrite(const void*, std::size_t) noexcept override { return false; }
    bool DoRead(void* data, std::size_t count) noexcept override {
        if (bytes_.size() - position_ < count) return false;
        std::memcpy(data, bytes_.data() + position_, count);
        position_ += count;
        return true;
    }
    bool DoFlush() noexcept override { return true; }

private:
    const Bytes& bytes_;
    std::size_t position_ = 0;
};

// The value the bytes hold, and nothing after it.
template <typename T>
std::optional<T> Decode(const Bytes& bytes) {
    ReplyReader reader(bytes);
    T value{};
    if (!wire::Read(reader, value) || !reader.AtEnd()) return std::nullopt;
    return value;
}

std::wstring Show(std::int32_t value) { return std::to_wstring(value); }
std::wstring Show(std::uint32_t value) { return std::to_wstring(value); }
std::wstring Show(std::int64_t value) { return std::to_wstring(value); }
std::wstring Show(const std::wstring& text) { return L"\"" + text + L"\""; }
template <typename T>
std::wstring Show(const std::vector<T>& list);
template <typename... T>
std::wstring Show(const std::tuple<T...>& group);

template <typename T>
std::wstring Show(const std::vector<T>& list) {
    std::wstring text = L"[";
    for (std::size_t i = 0; i < list.size(); ++i) text += (i ? L", " : L"") + Show(list[i]);
    return text + L"]";
}

template <typename... T>
std::wstring Show(const std::tuple<T...>& group) {
    std::wstring text;
    std::apply([&](const auto&... member) { ((text += (text.empty() ? L"" : L", ") + Show(member)), ...); }, group);
    return L"(" + text + L")";
}

std::wstring InstallStateName(std::int32_t state) {
    switch (state) {
    case INSTALLSTATE_UNKNOWN: return L"unknown";
    case INSTALLSTATE_ADVERTISED: return L"advertised";
    case INSTALLSTATE_ABSENT: return L"absent";
    case INSTALLSTATE_LOCAL: return L"local";
    case INSTALLSTATE_SOURCE: return L"source";
    case INSTALLSTATE_DEFAULT: return L"default";
    default: return std::to_wstring(state);
    }
}

// One request of the UI program's script: how it reads, its bytes (with the
// program's markers for handles it learns only while it runs), and how its
// reply reads.
struct ScriptedRequest {
    std::wstring call;
    std::string hex;
    std::function<std::wstring(const Bytes&)> reply;
};

template <typename Reply>
ScriptedRequest Ask(std::wstring call, std::string hex,
                    std::function<std::wstring(const Reply&)> describe = [](const Reply& value) { return Show(value); }) {
    return {std::move(call), std::move(hex), [describe](const Bytes& bytes) {
                const std::optional<Reply> value = Decode<Reply>(bytes);
                return value ? describe(*value) : L"(does not decode: " + Widen(Hex(bytes)) + L")";
            }};
}

// What the installer's messages were, by kind, and what the proxy answered.
struct MessageTally {
    const EmbeddedUIHost* host = nullptr;
    std::map<UINT, int> kinds;
    std::map<INT, int> answers;
    std::vector<std::wstring> actions;  // from the action-start records, in order
    int total = 0;
};

// The installer's external UI: every message goes on to the proxy, as the
// installer hands it to an embedded UI, and the proxy's answer comes back.
int WINAPI ForwardToProxy(LPVOID context, UINT type, MSIHANDLE record) {
    auto& tally = *static_cast<MessageTally*>(context);
    const INT answer = tally.host->Message(type, record);
    if ((type & 0xFF000000) == INSTALLMESSAGE_ACTIONSTART) {
        wchar_t action[80] = {};
        DWORD size = 80;
        if (MsiRecordGetStringW(record, 1, action, &size) == ERROR_SUCCESS) tally.actions.emplace_back(action);
    }
    ++tally.kinds[type >> 24];
    ++tally.answers[answer];
    ++tally.total;
    return answer;
}

// Prints what the UI program logged since the last report. Replies are paired
// with the script's requests in order; message calls can be only counted.
class ProgramLogPrinter {
public:
    ProgramLogPrinter(const ProgramFolder& program, std::vector<ScriptedRequest> requests, std::wstring handshake)
        : program_(program), requests_(std::move(requests)), handshake_(std::move(handshake)) {}

    // Returns how many message calls it counted instead of printing.
    int Report(bool summariseMessages) {
        const std::vector<std::string> log = program_.Log();
        int messages = 0;
        for (; printed_ < log.size(); ++printed_) {
            const std::string& line = log[printed_];
            const std::size_t space = line.find(' ');
            const std::string event = line.substr(0, space);
            const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
            if (event == "start") {
                Say(L"started by the proxy with the command line \"" + Widen(rest) + L"\"");
            } else if (event == "ui-pipe-created") {
                Say(L"created its UI pipe; the proxy connected");
            } else if (event == "ui-call") {
                const Bytes call = FromHex(rest);
                if (summariseMessages && call.size() == 12 && call[0] == 2) {
                    ++messages;
                    continue;
                }
                Say(L"<- " + DescribeCall(call));
                if (call.size() > 0 && call[0] == 1) Say(L"-> " + handshake_);
            } else if (event == "request-connected") {
                Say(L"connected to the request pipe");
            } else if (event == "message-held") {
                Say(L"   (holds its answer while it reads record " + Widen(rest) + L")");
            } else if (event == "reply") {
                if (next_ < requests_.size()) {
                    const ScriptedRequest& request = requests_[next_++];
                    Say(L"-> request " + request.call);
                    Say(L"   <- " + request.reply(FromHex(rest)));
                } else {
                    Say(L"<- unexpected reply " + Widen(rest));
                }
            } else if (event == "request-closed") {
                Say(L"closed the request pipe, so the proxy stops serving");
            } else if (event == "shutdown-answered") {
                Say(L"-> answered the shutdown call with 0");
            } else if (event == "exit") {
                Say(L"ended");
            } else if (event.find("fail") != std::string::npos || event.find("timed-out") != std::string::npos) {
                Say(L"!! " + Widen(line));
            }
        }
        return messages;
    }

private:
    static void Say(const std::wstring& text) { ::Print(L"    CorvelUI.exe " + text); }

    static std::wstring DescribeCall(const Bytes& call) {
        using Initialize = std::tuple<std::int32_t, std::uint32_t, std::wstring, std::uint32_t, std::uint8_t>;
        using MessageCall = std::tuple<std::int32_t, std::uint32_t, std::uint32_t>;
        if (const auto init = Decode<Initialize>(call))
            return L"initialize call: install " + Show(std::get<1>(*init)) + L", folder " + std::get<2>(*init) +
                   L", UI level " + Show(std::get<3>(*init)) + L", LIMITUI " +
                   (std::get<4>(*init) ? L"set" : L"not set");
        if (const auto message = Decode<MessageCall>(call); message && std::get<0>(*message) == 2)
            return L"message call: " + MessageTypeName(std::get<1>(*message)) + L", record " +
                   Show(std::get<2>(*message));
        if (call == Bytes{0, 0, 0, 0}) return L"start-up done call";
        if (call == Bytes{3, 0, 0, 0}) return L"shutdown call";
        return L"call " + Widen(Hex(call));
    }

    const ProgramFolder& program_;
    std::vector<ScriptedRequest> requests_;
    std::wstring handshake_;
    std::size_t printed_ = 0;
    std::size_t next_ = 0;
};

// The proxy's main job, end to end: a package whose resource folder holds the
// proxy and the UI program CorvelUI.exe (here the test UI program with a
// scenario). The UI program reads the live installation through requests
// while InitializeEmbeddedUI runs and picks the target folder; then the real
// installation runs and every installer message reaches the UI program.
// True when the file arrived where the UI program put the target folder.
bool UIProgramInstallation() {
    Print(L"=== Scenario: the UI program CorvelUI.exe through a real installation ===");
    TempFolder work;
    const std::wstring target = work.Path() + L"Installed\\";
    // Some kilobytes, so that the feature's cost shows.
    std::string readme;
    for (int line = 1; line <= 300; ++line)
        readme += "Line " + std::to_string(line) + " of the file that the demo package installs.\r\n";
    // A small installable package: one feature, one component, one file
    // beside the package (not compressed), and the execute sequence.
    const std::wstring packagePath =
        WriteInstallablePackage(work.Path(), L"Demo.msi", Bytes(readme.begin(), readme.end()));

    ProgramFolder program;  // the resource folder, with CorvelUI.exe
    const EmbeddedUIHost host(program.Folder());
    Print(L"  package " + packagePath + L": feature Complete, component MainComponent, file readme.txt (" +
          std::to_wstring(readme.size()) + L" bytes, beside the package)");
    Print(L"  resource folder " + program.Folder() + L": EmbeddedUIProxy.dll, CorvelUI.exe (the test UI program) "
          L"and CorvelUI.scenario");

    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE opened = 0;
    const UINT openResult = MsiOpenPackageW(packagePath.c_str(), &opened);
    Print(L"");
    Print(L"installer -> MsiOpenPackageW(Demo.msi) = " + std::to_wstring(openResult) + L", install handle " +
          std::to_wstring(opened));
    if (openResult != ERROR_SUCCESS) throw std::runtime_error("MsiOpenPackageW failed");
    Package package(packagePath, opened);
    const std::wstring clientProcessId = std::to_wstring(GetCurrentProcessId());
    MsiSetPropertyW(package.Handle(), L"CLIENTPROCESSID", clientProcessId.c_str());
    Print(L"installer -> CLIENTPROCESSID = " + clientProcessId + L" (its process id; the two pipe names end in it)");
    std::wstring costing;
    for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
        costing += std::wstring(costing.empty() ? L"" : L", ") + action + L" = " +
                   std::to_wstring(package.Action(action));
    Print(L"installer -> " + costing + L" (states and costs are known now)");

    // The UI program's part. Markers: RRRRRRRR is the record of the message
    // it holds, DDDDDDDD the database handle that request 21 answered.
    const auto install = static_cast<std::uint32_t>(package.Handle());
    const std::wstring handle = std::to_wstring(install);
    using FeatureState = std::tuple<std::int32_t, std::int32_t, std::int32_t>;
    const std::vector<ScriptedRequest> requests = {
        Ask<std::vector<std::wstring>>(L"25 GetRecordFields(record of that message)",
                                       Hex(Request(25)) + "RRRRRRRR"),
        Ask<std::wstring>(L"3 GetProperty(install " + handle + L", \"ProductName\")",
                          Hex(Request(3, install, std::wstring(L"ProductName")))),
        Ask<std::wstring>(L"4 FormatText(install " + handle + L", \"[ProductName] [ProductVersion]\")",
                          Hex(Request(4, install, std::wstring(L"[ProductName] [ProductVersion]")))),
        Ask<FeatureState>(L"6 GetFeatureState(install " + handle + L", \"Complete\")",
                          Hex(Request(6, install, std::wstring(L"Complete"))),
                          [](const FeatureState& state) {
                              return L"return code " + Show(std::get<0>(state)) + L", installed " +
                                     InstallStateName(std::get<1>(state)) + L", action " +
                                     InstallStateName(std::get<2>(state));
                          }),
        Ask<std::int32_t>(L"16 GetFeatureCost(install " + handle + L", \"Complete\", this feature only)",
                          Hex(Request(16, install, std::wstring(L"Complete"), std::uint8_t{0})),
                          [](const std::int32_t& cost) { return Show(cost) + L" KB"; }),
        Ask<std::int32_t>(L"21 MsiGetActiveDatabase(install " + handle + L")", Hex(Request(21, install)),
                          [](const std::int32_t& database) { return L"database handle " + Show(database); }),
        Ask<std::vector<std::vector<std::wstring>>>(
            L"10 SelectRows(that database, \"Feature\", [Feature, Title, Level], [], \"\")",
            Hex(Request(10)) + "DDDDDDDD" +
                Hex(Encode(std::wstring(L"Feature"),
                           std::vector<std::wstring>{L"Feature", L"Title", L"Level"}, std::vector<std::wstring>{},
                           std::wstring()))),
        Ask<std::int64_t>(L"15 CountRows(that database, \"File\")",
                          Hex(Request(15)) + "DDDDDDDD" + Hex(Encode(std::wstring(L"File"))),
                          [](const std::int64_t& rows) { return Show(rows) + L" row(s)"; }),
        Ask<std::int32_t>(L"19 MsiSetTargetPathW(install " + handle + L", \"TARGETDIR\", \"" + target + L"\")",
                          Hex(Request(19, install, std::wstring(L"TARGETDIR"), target))),
        Ask<std::wstring>(L"3 GetProperty(install " + handle + L", \"TARGETDIR\")",
                          Hex(Request(3, install, std::wstring(L"TARGETDIR")))),
    };
    std::vector<std::string> scenario = {"handshake 0 5", "property DEMOUI_VERSION 1.0", "wait-message"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        scenario.push_back("request " + requests[i].hex);
        if (i == 0) scenario.push_back("release-message");
    }
    program.WriteScenario(scenario);
    ProgramLogPrinter log(program, requests, L"handshake reply: result 0, UI level 5, property DEMOUI_VERSION = 1.0");

    Print(L"");
    DWORD level = INSTALLUILEVEL_FULL;
    Print(L"installer -> InitializeEmbeddedUI(install " + handle + L", resource folder, UI level " +
          std::to_wstring(level) + L")");
    const UINT initialized = host.Initialize(package.Handle(), program.Folder().c_str(), &level);
    // Should anything below fail, the UI program is still shut down before the proxy is unloaded.
    struct ShutdownOnFailure {
        const EmbeddedUIHost& host;
        bool done = false;
        ~ShutdownOnFailure() {
            MsiSetExternalUIRecord(nullptr, 0, nullptr, nullptr);
            if (!done) host.Shutdown();
        }
    } shutdownOnFailure{host};
    log.Report(false);
    wchar_t version[32] = {};
    DWORD versionSize = 32;
    MsiGetPropertyW(package.Handle(), L"DEMOUI_VERSION", version, &versionSize);
    Print(L"  <- " + std::to_wstring(initialized) + L" (the UI program takes over the UI), UI level now " +
          std::to_wstring(level) + L", DEMOUI_VERSION = \"" + version + L"\"");

    Print(L"");
    MessageTally tally;
    tally.host = &host;
    // Every kind of message, as the installer hands them to an embedded UI.
    MsiSetExternalUIRecord(ForwardToProxy, 0xFFFFFFFF, &tally, nullptr);
    Print(L"installer -> MsiDoActionW(install " + handle + L", \"INSTALL\"): the real installation on the same handle, "
          L"every message to EmbeddedUIHandler");
    const UINT installed = MsiDoActionW(package.Handle(), L"INSTALL");
    MsiSetExternalUIRecord(nullptr, 0, nullptr, nullptr);
    const int received = log.Report(true);
    std::wstring kinds;
    for (const auto& [kind, count] : tally.kinds)
        kinds += std::wstring(kinds.empty() ? L"" : L", ") + proxy::MessageKindName(kind << 24) + L" " +
                 std::to_wstring(count);
    std::wstring answers;
    for (const auto& [answer, count] : tally.answers)
        answers += std::wstring(answers.empty() ? L"" : L", ") + AnswerName(answer) + L" " + std::to_wstring(count) +
                   L" times";
    std::wstring actions;
    for (const auto& action : tally.actions) actions += (actions.empty() ? L"" : L", ") + action;
    Print(L"  ACTIONSTART records, in order: " + actions);
    Print(L"  " + std::to_wstring(tally.total) + L" messages forwarded: " + kinds);
    Print(L"  the proxy answered " + answers + L"; CorvelUI.exe received " + std::to_wstring(received) +
          L" message calls");
    Print(L"  <- installation result " + std::to_wstring(installed));
    const Bytes copied = ReadFileBytes(target + L"readme.txt");
    const bool sameFile = copied == Bytes(readme.begin(), readme.end());
    Print(L"  " + target + L"readme.txt: " +
          (copied.empty() ? std::wstring(L"NOT installed")
                          : L"installed, " + std::to_wstring(copied.size()) + L" bytes, " +
                                (sameFile ? L"the same as the source" : L"NOT the same as the source")));

    Print(L"");
    Print(L"installer -> ShutdownEmbeddedUI()");
    shutdownOnFailure.done = true;
    const DWORD shutdown = host.Shutdown();
    log.Report(false);
    Print(L"  <- " + std::to_wstring(shutdown));
    Print(L"");
    return installed == ERROR_SUCCESS && sameFile;
}

}  // namespace

int wmain() {
    try {
        const bool installed = UIProgramInstallation();
        TwoUILibraries();
        if (!installed) std::fprintf(stderr, "demo failed: the installation did not install the file\n");
        return installed ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "demo failed: %s\n", failure.what());
        return 1;
    }
}
