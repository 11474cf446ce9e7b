// Plays the UI program on the kit. It reads "<own name>.scenario" beside itself and
// appends what it receives to "<own name>.log" there, one line per event.
//
// Scenario lines (the UI connection is served on a thread of its own):
//   no-ui                        create no UI pipe; only run the request script
//   exit-before-ui-pipe CODE     end at once, before creating the UI pipe
//   ui-pipe-delay MS             wait before creating the UI pipe
//   close-before-handshake       read the initialize call, then close the pipe unanswered
//   withhold-handshake           read the initialize call and never answer it, nor end
//   answer-raw-and-run [HEX]     serve the UI pipe without the kit: read the initialize
//                                call, write HEX (none: nothing) as its answer, close the
//                                pipe, and never end
//   handshake RESULT LEVEL       the initialize reply's result and UI level
//   property NAME VALUE          a property of the initialize reply (VALUE: rest of the line)
//   answer-message N             the answer to installer messages (default 0)
//   answer-startup N / answer-shutdown N
//   withhold-startup-done        never answer the start-up-done call, nor end
//   die-on-message K             end the process on the K-th message call, unanswered
//   withhold-message K           never answer the K-th message call, nor end
//   hold-message K MS            answer the K-th message call only MS later
//   exit-after-shutdown MS       wait MS after answering the shutdown call; -1: never end
//   message-records              ask for the record's texts with every message (logged as ui-message,
//                                with an ActionStart message's action name and description)
//   prepare NAMES                ask in the reply for the preparation of these actions (separated by
//                                ';'; "before-first-dialog": the kit's list of them), through the kit
//   connect-timeout MS           how long the kit waits for the installer to connect
// Request script, run in order on the main thread once the initialize call is answered
// (not at all for UI level 3):
//   no-request-connect           never connect; the script still runs
//   request-pipe NAME            connect to NAME instead of the usual request pipe
//   connect                      connect now (otherwise the first request connects)
//   request HEX                  send one message, read one reply message, log it
//   send HEX                     send one message without reading a reply
//   read-reply                   read one reply message and log it
//   wait-message [KIND]          wait until a message call (of the kind KIND, its type's top
//                                byte, if given) arrives and hold its answer; RRRRRRRR in
//                                later HEX becomes its record handle. The script's first such
//                                line is armed from the start, so a message that comes
//                                before the script reaches the line is held all the same
//   (in any HEX, HHHHHHHH becomes the install handle of the initialize call and
//    DDDDDDDD the database handle that the last request 21 answered)
//   release-message              let the held message call be answered
//   wait-line PATH WORD          wait (at most 30 s) until the file PATH holds the line WORD
//   set-event NAME               set the named event NAME (made if it is not there yet)
//   wait-event NAME              wait (at most 30 s) until the named event NAME is set
//   sleep MS / die / exit CODE / close-requests  (sleep -1: for ever)
//   typed-open                   open the kit's typed client and close it again, logged as
//                                "typed-opened" or "typed-open-failed ERROR"
//   typed-requests RECORD        every request once through the kit's typed client
//                                (RECORD: a record handle of the installer), each result
//                                logged as "typed ID TEXT"; then the client ends serving
//   typed-replies HEX...         each request's bytes made through the kit's typed client instead
//                                (its method for the id, with the arguments in the bytes), each
//                                answer logged in the reply's wire form as "typed-reply HEX" (or
//                                "typed-reply failed ERROR"); then the client ends serving
//   typed-preparation FEATURE    through the kit's typed client: what was prepared, logged as
//                                "prepared NAME OUTCOME RESULT" lines (or "prepared none"), then
//                                FEATURE's own cost as "feature-cost STATUS-OR-KB"; then the client
//                                ends serving
// After the script the request pipe is closed; the program ends when the UI
// connection ends (after the shutdown call's answer) or, with no-ui, at once.

#include "protocol/PipeNames.h"
#include "protocol/PipeTransport.h"
#include "support/HexText.h"
#include "support/TimeFactor.h"
#include "support/TypedText.h"
#include "support/uiprogram/TypedReply.h"
#include "uikit/UIKit.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using testsupport::Hex;
using testsupport::TypedText;

namespace {

std::wstring ownBase;  // own path without ".exe"
std::mutex logLock;

void Log(const std::string& line) {
    std::lock_guard<std::mutex> guard(logLock);
    std::ofstream log(std::wstring(ownBase + L".log").c_str(), std::ios::app | std::ios::binary);
    log << line << "\n";
}

std::string Narrow(const std::wstring& text) { return TypedText(text); }

struct Scenario {
    bool noUi = false;
    int exitBeforeUiPipe = -1;
    int uiPipeDelay = 0;
    bool closeBeforeHandshake = false;
    bool withholdHandshake = false;
    // Set: answer the initialize call with these bytes, close the pipe and run on.
    std::optional<std::vector<std::uint8_t>> rawAnswer;
    bool withholdStartupDone = false;
    bool messageRecords = false;
    std::optional<std::vector<std::wstring>> prepare;
    std::int32_t result = 0;
    std::int32_t uiLevel = 5;
    std::vector<std::pair<std::wstring, std::wstring>> properties;
    std::int32_t answerMessage = 0;
    std::int32_t answerStartup = 0;
    std::int32_t answerShutdown = 0;
    int dieOnMessage = 0;
    // The message (counted from 1) that is never answered while the program runs on.
    int withholdMessage = 0;
    // The message whose answer is held for holdMessageMs before it is given.
    int holdMessage = 0;
    int holdMessageMs = 0;
    int exitAfterShutdown = 0;
    int connectTimeoutMs = 0;  // 0: the kit's default
    std::vector<std::string> script;
};

std::wstring Widen8(const std::string& text) { return std::wstring(text.begin(), text.end()); }

Scenario LoadScenario() {
    Scenario s;
    std::ifstream file(std::wstring(ownBase + L".scenario").c_str());
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "no-ui") s.noUi = true;
        else if (word == "exit-before-ui-pipe") words >> s.exitBeforeUiPipe;
        else if (word == "ui-pipe-delay") words >> s.uiPipeDelay;
        else if (word == "close-before-handshake") s.closeBeforeHandshake = true;
        else if (word == "withhold-handshake") s.withholdHandshake = true;
        else if (word == "answer-raw-and-run") {
            std::string hex;
            words >> hex;
            s.rawAnswer = testsupport::FromHex(hex);
        }
        else if (word == "withhold-startup-done") s.withholdStartupDone = true;
        else if (word == "message-records") s.messageRecords = true;
        else if (word == "prepare") {
            std::string names;
            words >> names;
            std::vector<std::wstring> list;
            if (names == "before-first-dialog") list = uikit::HandshakeAnswer::PreparationBeforeFirstDialog();
            else
                for (std::istringstream parts(names); std::getline(parts, word, ';');) list.push_back(Widen8(word));
            s.prepare = std::move(list);
        }
        else if (word == "handshake") words >> s.result >> s.uiLevel;
        else if (word == "property") {
            std::string name;
            words >> name;
            std::string value;
            std::getline(words, value);
            if (!value.empty() && value.front() == ' ') value.erase(0, 1);
            s.properties.emplace_back(Widen8(name), Widen8(value));
        } else if (word == "answer-message") words >> s.answerMessage;
        else if (word == "answer-startup") words >> s.answerStartup;
        else if (word == "answer-shutdown") words >> s.answerShutdown;
        else if (word == "die-on-message") words >> s.dieOnMessage;
        else if (word == "withhold-message") words >> s.withholdMessage;
        else if (word == "hold-message") words >> s.holdMessage >> s.holdMessageMs;
        else if (word == "exit-after-shutdown") words >> s.exitAfterShutdown;
        else if (word == "connect-timeout") words >> s.connectTimeoutMs;
        else if (!word.empty() && word[0] != '#') s.script.push_back(line);
    }
    return s;
}

std::string Describe(const uikit::Error& error) {
    return std::to_string(uikit::ExitCode(error)) + " " + std::to_string(error.systemError) + " " +
           Narrow(error.message);
}

// Shared between the kit's thread (the handler) and the request script.
std::atomic<std::uint32_t> heldRecord{0};
proxy::UniqueHandle messageArrived(CreateEventW(nullptr, TRUE, FALSE, nullptr));
proxy::UniqueHandle messageReleased(CreateEventW(nullptr, TRUE, FALSE, nullptr));
std::atomic<bool> holdNextMessage{false};
// The kind of message to hold; -1: any.
std::atomic<int> holdKind{-1};
bool holdArmedAtStart = false;

// Arms the hold of the next message of the kind a wait-message line names;
// the first line's hold was armed when the program started.
void ArmHold(const std::string& kind) {
    if (std::exchange(holdArmedAtStart, false)) return;
    holdKind = kind.empty() ? -1 : std::stoi(kind);
    holdNextMessage = true;
}
proxy::UniqueHandle handshakeDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
// Set when the handler's OnEnded has run.
proxy::UniqueHandle endedCalled(CreateEventW(nullptr, TRUE, FALSE, nullptr));
std::atomic<std::int32_t> answeredLevel{0};
std::atomic<std::uint32_t> installHandle{0};
std::wstring resourceFolder;
HANDLE connectionEnded = nullptr;
// Set once connectionEnded is known: the kit may call before Start has returned.
proxy::UniqueHandle connectionEndedKnown(CreateEventW(nullptr, TRUE, FALSE, nullptr));
// Only the request script touches these.
std::vector<std::uint8_t> lastReply;
std::uint32_t databaseHandle = 0;

class ScenarioHandler final : public uikit::Handler {
public:
    explicit ScenarioHandler(const Scenario& s) : s_(s) {}

    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall& call) override {
        installHandle = call.install.value;
        resourceFolder = call.resourceFolder;
        // What the program was given, for the tests of each path's level.
        const std::string given = "initialize-level " + std::to_string(static_cast<std::uint32_t>(call.uiLevel)) +
                                  " flags " + std::to_string(call.uiLevelFlags) + " limitui " +
                                  (call.limitUi ? "1" : "0");
        Log(given);
        // Also where a test outside the resource folder, which goes with the run, reads it.
        if (const wchar_t* levels = _wgetenv(L"PROXYTEST_UIPROGRAM_LEVELS"))
            std::ofstream(levels, std::ios::app | std::ios::binary) << given << "\n";
        if (s_.closeBeforeHandshake) {
            Log("closing-before-handshake");
            Log("ui-connection-ended");
            ExitProcess(0);
        }
        if (s_.withholdHandshake) {
            Log("withholding-handshake");
            Sleep(INFINITE);
        }
        answeredLevel = s_.uiLevel;
        SetEvent(handshakeDone.get());
        // Any values, also those a well-behaved program would never answer.
        uikit::HandshakeAnswer answer{static_cast<std::uint32_t>(s_.result), static_cast<uikit::UILevel>(s_.uiLevel),
                                      s_.properties};
        if (s_.prepare) return std::move(answer).Prepare(*s_.prepare);
        return answer;
    }

    uikit::Answer OnMessage(const uikit::Message& message) override {
        ++messages_;
        if (message.hasTexts)
            Log("ui-message " + TypedText(std::tie(message.kind, message.buttons, message.icon,
                                                   message.defaultButton)) +
                " action=" + Narrow(message.actionName) + "|" + Narrow(message.actionDescription) +
                " text=" + Narrow(message.text) + " fields=" + TypedText(message.fields));
        if (s_.dieOnMessage && messages_ == s_.dieOnMessage) {
            Log("dying-on-message");
            ExitProcess(9);
        }
        if (messages_ == s_.withholdMessage) {
            Log("withholding-message");
            Sleep(INFINITE);
        }
        if (messages_ == s_.holdMessage) {
            Log("holding-message");
            Sleep(static_cast<DWORD>(s_.holdMessageMs));
            Log("held-message-answered");
        }
        if ((holdKind < 0 || holdKind == static_cast<int>(message.kind)) && holdNextMessage.exchange(false)) {
            heldRecord = message.record.value;
            SetEvent(messageArrived.get());
            // The answer is held until the script lets go, or the connection ends meanwhile.
            WaitForSingleObject(connectionEndedKnown.get(), 20000);
            const HANDLE waits[2] = {messageReleased.get(), connectionEnded};
            if (WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0 + 1) Log("held-message-ended");
        }
        return static_cast<uikit::Answer>(s_.answerMessage);
    }

    std::int32_t OnStartupDone() override {
        if (s_.withholdStartupDone) {
            Log("withholding-startup-done");
            Sleep(INFINITE);
        }
        return s_.answerStartup;
    }
    std::uint32_t OnShutdown() override { return static_cast<std::uint32_t>(s_.answerShutdown); }

    void OnEnded(const std::optional<uikit::Error>& reason) override {
        if (reason) {
            Log("ui-ended " + Describe(*reason));
            Log("ui-connection-ended");
            SetEvent(handshakeDone.get());
        }
        SetEvent(endedCalled.get());
    }

private:
    const Scenario& s_;
    int messages_ = 0;
};

// A script's hex bytes with its markers replaced by the handles they stand for.
std::vector<std::uint8_t> ScriptBytes(std::string hex) {
    const std::uint32_t record = heldRecord;
    const std::uint32_t install = installHandle;
    auto replace = [&](const std::string& marker, std::uint32_t value) {
        char bytes[9];
        std::snprintf(bytes, sizeof bytes, "%02X%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                      value >> 24);
        for (std::size_t at; (at = hex.find(marker)) != std::string::npos;) hex.replace(at, 8, bytes);
    };
    replace("RRRRRRRR", record);
    replace("HHHHHHHH", install);
    replace("DDDDDDDD", databaseHandle);
    return testsupport::FromHex(hex);
}

// The script's own bytes on the request pipe, opened as a client of the
// wire: whoever serves the name gets them (the kit's typed client is the one
// that checks the server).
class RawRequests {
public:
    RawRequests(std::wstring name, unsigned long installerId) : name_(std::move(name)), installerId_(installerId) {}

    bool EverConnected() const { return everConnected_; }

    bool Connect() {
        if (pipe_) return true;
        everConnected_ = true;
        // The pipe may not be there yet: tried again for at most 5 s (scaled:
        // the installer under Wine must create it within that), and no longer
        // once the installer's process has ended.
        const proxy::UniqueHandle installer(OpenProcess(SYNCHRONIZE, FALSE, installerId_));
        for (int waited = 0; !(pipe_ = wire::OpenPipeClient(name_)); waited += kRetryPauseMs) {
            const DWORD error = GetLastError();
            const bool ended = installer ? WaitForSingleObject(installer.get(), kRetryPauseMs) != WAIT_TIMEOUT
                                         : (Sleep(kRetryPauseMs), false);
            if (ended || waited >= static_cast<int>(testsupport::Scaled(DWORD{5000}))) {
                Log("request-connect-failed " + std::to_string(error) + (ended ? " installer ended" : " timed out"));
                return false;
            }
        }
        DWORD mode = PIPE_READMODE_MESSAGE;
        SetNamedPipeHandleState(pipe_.get(), &mode, nullptr, nullptr);
        Log("request-connected");
        return true;
    }

    void Send(const std::vector<std::uint8_t>& bytes) {
        if (!Connect()) return;
        DWORD written = 0;
        if (!Complete(WriteFile(pipe_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, Fresh()),
                      written))
            Log("send-failed " + std::to_string(GetLastError()));
    }

    void ReadReply() {
        if (!Connect()) return;
        std::vector<std::uint8_t> message;
        std::uint8_t chunk[512];
        for (;;) {
            DWORD got = 0;
            const bool whole = Complete(ReadFile(pipe_.get(), chunk, sizeof chunk, nullptr, Fresh()), got);
            const DWORD error = GetLastError();
            message.insert(message.end(), chunk, chunk + got);
            if (whole) break;
            if (error != ERROR_MORE_DATA) {
                Log("reply-failed " + std::to_string(error) + " " + Hex(message));
                return;
            }
        }
        Log("reply " + Hex(message));
        lastReply = message;
    }

    void Close() {
        if (pipe_) Log("request-closed");
        pipe_.reset();
    }

private:
    static constexpr int kRetryPauseMs = 25;

    OVERLAPPED* Fresh() {
        overlapped_ = {};
        overlapped_.hEvent = event_.get();
        return &overlapped_;
    }
    bool Complete(BOOL started, DWORD& transferred) {
        transferred = 0;
        if (!started && GetLastError() != ERROR_IO_PENDING && GetLastError() != ERROR_MORE_DATA) return false;
        return GetOverlappedResult(pipe_.get(), &overlapped_, &transferred, TRUE);
    }

    std::wstring name_;
    unsigned long installerId_;
    proxy::UniqueFile pipe_;
    proxy::UniqueHandle event_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED overlapped_{};
    bool everConnected_ = false;
};

// Another program's log as a signal: waits until path holds the line.
bool WaitForLine(const std::wstring& path, const std::string& text) {
    for (int waited = 0; waited < 30000; waited += 20) {
        std::ifstream file(path.c_str());
        for (std::string line; std::getline(file, line);)
            if (line == text) return true;
        Sleep(20);
    }
    return false;
}

// A named event of the test's, as a signal either way. The program keeps
// every one it opened, so a signal it set outlives the line.
HANDLE NamedEvent(const std::string& name) {
    static std::vector<proxy::UniqueHandle> opened;
    opened.emplace_back(CreateEventW(nullptr, TRUE, FALSE, Widen8(name).c_str()));
    return opened.back().get();
}

template <typename T>
void LogTyped(int id, const uikit::Result<T>& result) {
    Log("typed " + std::to_string(id) + " " + (result ? TypedText(*result) : "failed " + Describe(result.error())));
}

// Every request once, with the arguments the typed-request test prepares in its package.
void TypedRequests(uikit::RequestClient& c, uikit::RecordHandle record) {
    using uikit::InstallState;
    const uikit::InstallHandle install{installHandle};
    std::wstring folder = resourceFolder;
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    LogTyped(0, c.EchoFirst({L"p", L"q"}));
    LogTyped(1, c.EchoWithNumber(L"x", -3));
    LogTyped(2, c.EchoPairWithNumber(7, L"a", L"b"));
    LogTyped(3, c.GetProperty(install, L"Greeting"));
    LogTyped(4, c.FormatText(install, L"<[Greeting]>"));
    LogTyped(5, c.GetComponentState(install, L"MainComponent"));
    LogTyped(6, c.GetFeatureState(install, L"Main"));
    LogTyped(7, c.EnumComponentCosts(install, L"MainComponent", 0, InstallState::Local));
    const uikit::Result<uikit::DatabaseHandle> database = c.GetActiveDatabase(install);
    Log(std::string("typed 21 ") + (database && database->value ? "a database" : "no database"));
    const uikit::DatabaseHandle db = database ? *database : uikit::DatabaseHandle{};
    LogTyped(8, c.GetErrorMessage(db, 1603));
    LogTyped(9, c.FormatRecord(install, record));
    LogTyped(10, c.SelectRows(db, L"Pairs", {L"B", L"A"}, {L"A"}, L""));
    LogTyped(11, c.ExtractBinaries(db, folder, 4096, L"`Name` = 'Small'"));
    LogTyped(12, c.GetRecordString(record, 1));
    LogTyped(13, c.LookupValue(db, L"A", L"Pairs", L"B", L"z'q"));
    LogTyped(14, c.GetFeatureValidStates(install, L"Main"));
    LogTyped(15, c.CountRows(db, L"Pairs"));
    LogTyped(16, c.GetFeatureCost(install, L"Main", uikit::CostTree::SelfOnly));
    LogTyped(17, c.SetProperty(install, L"SETME", L"value"));
    LogTyped(18, c.EvaluateCondition(install, L"Greeting = \"hello\""));
    LogTyped(19, c.SetTargetPath(install, L"TARGETDIR", folder));
    LogTyped(20, c.SetFeatureState(install, L"Main", InstallState::Absent));
    LogTyped(22, c.RunCustomAction(install, L"SetIt"));
    LogTyped(23, c.GetInstallHandle());
    LogTyped(24, c.FormatRecordText(install, record));
    LogTyped(25, c.GetRecordFields(record));
    LogTyped(26, c.GetRecordFieldCount(record));
}

// What the kit's client tells of the preparation, and a feature's cost after it.
void TypedPreparation(uikit::RequestClient& c, const std::wstring& feature) {
    const uikit::InstallHandle install{installHandle};
    const uikit::Result<std::vector<uikit::PreparedAction>> prepared = c.Preparation(install);
    if (!prepared) Log("prepared failed " + Describe(prepared.error()));
    else if (prepared->empty()) Log("prepared none");
    else
        for (const uikit::PreparedAction& action : *prepared) {
            static const char* const outcomes[] = {"Ran", "Skipped", "Refused"};
            Log("prepared " + Narrow(action.name) + " " + outcomes[static_cast<int>(action.outcome)] + " " +
                std::to_string(action.result));
        }
    const uikit::Result<std::int32_t> cost = c.GetFeatureCost(install, feature, uikit::CostTree::SelfOnly);
    Log("feature-cost " + (cost ? std::to_string(*cost) : "failed " + Describe(cost.error())));
}

void RunScript(const Scenario& s, const uikit::CommandLine& commandLine, uikit::Session* session) {
    const std::wstring installerId = std::to_wstring(commandLine.installerProcessId);
    RawRequests client(wire::RequestPipeName(installerId), commandLine.installerProcessId);
    bool connectAllowed = true;
    bool typedUsed = false;
    for (const std::string& line : s.script) {
        std::istringstream words(line);
        std::string word, argument;
        words >> word >> argument;
        if (word == "no-request-connect") connectAllowed = false;
        else if (word == "request-pipe") client = RawRequests(Widen8(argument), commandLine.installerProcessId);
        else if (word == "connect" && connectAllowed) client.Connect();
        else if (word == "request" && connectAllowed) {
            const std::vector<std::uint8_t> request = ScriptBytes(argument);
            client.Send(request);
            lastReply.clear();
            client.ReadReply();
            // Request 21's reply is a database handle, for later requests to name.
            if (request.size() >= 4 && request[0] == 21 && !request[1] && !request[2] && !request[3] &&
                lastReply.size() == 4)
                databaseHandle = std::uint32_t{lastReply[0]} | std::uint32_t{lastReply[1]} << 8 |
                                 std::uint32_t{lastReply[2]} << 16 | std::uint32_t{lastReply[3]} << 24;
        } else if (word == "send" && connectAllowed) client.Send(ScriptBytes(argument));
        else if (word == "read-reply" && connectAllowed) client.ReadReply();
        else if (word == "typed-open" && session) {
            typedUsed = true;
            uikit::Result<uikit::RequestClient> typed = session->OpenRequests();
            Log(typed ? "typed-opened" : "typed-open-failed " + Describe(typed.error()));
            if (typed) typed->EndServing();
        } else if (word == "typed-replies" && session) {
            typedUsed = true;
            uikit::Result<uikit::RequestClient> typed = session->OpenRequests();
            if (!typed) {
                Log("typed-open-failed " + Describe(typed.error()));
                continue;
            }
            for (std::string hex = argument; !hex.empty(); hex.clear(), words >> hex) {
                uikit::Error failure;
                const std::optional<std::vector<std::uint8_t>> reply =
                    testsupport::TypedReply(*typed, testsupport::FromHex(hex), failure);
                Log("typed-reply " + (reply ? Hex(*reply) : "failed " + Describe(failure)));
            }
            typed->EndServing();
            Log("typed-done");
        } else if ((word == "typed-requests" || word == "typed-preparation") && session) {
            typedUsed = true;
            uikit::Result<uikit::RequestClient> typed = session->OpenRequests();
            if (!typed) {
                Log("typed-open-failed " + Describe(typed.error()));
                continue;
            }
            if (word == "typed-requests")
                TypedRequests(*typed, uikit::RecordHandle{static_cast<std::uint32_t>(std::stoul(argument))});
            else
                TypedPreparation(*typed, Widen8(argument));
            // Before the end of serving, which lets the installer go on: the line is there when it does.
            Log("typed-done");
            typed->EndServing();
        } else if (word == "wait-message") {
            ArmHold(argument);
            if (WaitForSingleObject(messageArrived.get(), 30000) == WAIT_OBJECT_0)
                Log("message-held " + std::to_string(heldRecord.load()));
            else
                Log("message-wait-timed-out");
        } else if (word == "release-message") SetEvent(messageReleased.get());
        else if (word == "wait-line") {
            // The text is the last word, so the path may hold spaces.
            const std::string rest = line.substr(line.find(' ') + 1);
            const std::size_t split = rest.rfind(' ');
            const bool seen = split != std::string::npos &&
                              WaitForLine(Widen8(rest.substr(0, split)), rest.substr(split + 1));
            Log(seen ? "line-seen" : "line-wait-timed-out");
        } else if (word == "set-event") {
            const HANDLE event = NamedEvent(argument);
            Log(event && SetEvent(event) ? "event-set " + argument : "event-set-failed " + argument);
        } else if (word == "wait-event") {
            const HANDLE event = NamedEvent(argument);
            Log(event && WaitForSingleObject(event, 30000) == WAIT_OBJECT_0 ? "event-seen " + argument
                                                                             : "event-wait-timed-out " + argument);
        } else if (word == "sleep") Sleep(static_cast<DWORD>(std::stoi(argument)));
        else if (word == "die") {
            Log("dying");
            ExitProcess(7);
        } else if (word == "exit") {
            Log("exit");
            ExitProcess(static_cast<UINT>(std::stoi(argument)));
        } else if (word == "close-requests") client.Close();
    }
    // A UI program always connects once, even when it has nothing to ask.
    if (connectAllowed && !typedUsed && !client.EverConnected()) client.Connect();
    client.Close();
}

// A program that lets its UI pipe go after an answer of its own making (none
// at all, cut off, unreadable) and stays: the kit would end with it.
[[noreturn]] void AnswerRawAndRun(const uikit::CommandLine& commandLine, const std::vector<std::uint8_t>& answer) {
    proxy::UniqueFile pipe(CreateNamedPipeW(
        wire::UIPipeName(std::to_wstring(commandLine.installerProcessId)).c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, 1, 4096, 4096, 0,
        nullptr));
    Log("ui-pipe-created");
    if (pipe && (ConnectNamedPipe(pipe.get(), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED)) {
        std::uint8_t call[4096];
        DWORD got = 0;
        ReadFile(pipe.get(), call, sizeof call, &got, nullptr);
        DWORD written = 0;
        if (!answer.empty()) WriteFile(pipe.get(), answer.data(), static_cast<DWORD>(answer.size()), &written, nullptr);
        FlushFileBuffers(pipe.get());
        Log("raw-answered " + std::to_string(written));
    }
    pipe.reset();
    Sleep(INFINITE);
    ExitProcess(0);
}

}  // namespace

int wmain() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    ownBase = path;
    if (ownBase.size() > 4) ownBase.resize(ownBase.size() - 4);

    Log("start " + Narrow(GetCommandLineW()));
    Log("pid " + std::to_string(GetCurrentProcessId()));
    const Scenario s = LoadScenario();
    for (const std::string& line : s.script)
        if (line.rfind("wait-message", 0) == 0) {
            ArmHold(line.size() > 13 ? line.substr(13) : std::string());
            holdArmedAtStart = true;
            break;
        }

    const uikit::Result<uikit::CommandLine> commandLine = uikit::ParseCommandLine(GetCommandLineW());
    if (!commandLine) {
        Log("command-line-error " + Describe(commandLine.error()));
        return uikit::ExitCode(commandLine.error());
    }
    if (s.exitBeforeUiPipe >= 0) {
        Log("exit-before-ui-pipe");
        return s.exitBeforeUiPipe;
    }
    if (s.noUi) {
        RunScript(s, *commandLine, nullptr);
        Log("done");
        return 0;
    }
    if (s.uiPipeDelay) Sleep(static_cast<DWORD>(s.uiPipeDelay));
    if (s.rawAnswer) AnswerRawAndRun(*commandLine, *s.rawAnswer);

    ScenarioHandler handler(s);
    uikit::Options options;
    options.messageRecords = s.messageRecords;
    if (s.connectTimeoutMs) options.connectTimeout = std::chrono::milliseconds(s.connectTimeoutMs);
    options.traceCall = [](std::span<const std::uint8_t> bytes, bool complete) {
        Log((complete ? "ui-call " : "ui-call-partial ") + Hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    };
    uikit::Result<uikit::Session> session = uikit::Session::Start(*commandLine, handler, options);
    if (!session) {
        Log("ui-pipe-failed " + Describe(session.error()));
        return uikit::ExitCode(session.error());
    }
    connectionEnded = static_cast<HANDLE>(session->EndEvent());
    SetEvent(connectionEndedKnown.get());
    Log("ui-pipe-created");

    WaitForSingleObject(handshakeDone.get(), INFINITE);
    if (WaitForSingleObject(connectionEnded, 0) == WAIT_TIMEOUT && answeredLevel != 3)
        RunScript(s, *commandLine, &*session);
    Log("script-done");
    const uikit::Result<void> ended = session->WaitForEnd();
    if (ended) {
        Log("shutdown-answered");
        if (s.exitAfterShutdown < 0) Sleep(INFINITE);
        Sleep(static_cast<DWORD>(s.exitAfterShutdown));
        Log("exit");
        return 0;
    }
    Log("end-reason " + Describe(ended.error()));
    // OnEnded runs after WaitForEnd has returned, and not at all once the
    // session is destroyed: its lines come before "done" (bounded, so that
    // the program ends whatever the kit does).
    WaitForSingleObject(endedCalled.get(), 10000);
    Log("done");
    return uikit::ExitCode(ended.error());
}
