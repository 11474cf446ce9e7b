// Plays the UI program. It reads "<own name>.scenario" beside itself and
// appends what it receives to "<own name>.log" there, one line per event.
//
// Scenario lines (the UI connection is served on a thread of its own):
//   no-ui                        create no UI pipe; only run the request script
//   exit-before-ui-pipe CODE     end at once, before creating the UI pipe
//   ui-pipe-delay MS             wait before creating the UI pipe
//   close-before-handshake       read the initialize call, then close the pipe unanswered
//   handshake RESULT LEVEL       the initialize reply's result and UI level
//   property NAME VALUE          a property of the initialize reply (VALUE: rest of the line)
//   answer-message N             the answer to installer messages (default 0)
//   answer-startup N / answer-shutdown N
//   die-on-message K             end the process on the K-th message call, unanswered
//   exit-after-shutdown MS       wait MS after answering the shutdown call; -1: never end
// Request script, run in order on the main thread once the initialize call is answered
// (not at all for UI level 3):
//   no-request-connect           never connect; the script still runs
//   request-pipe NAME            connect to NAME instead of the usual request pipe
//   connect                      connect now (otherwise the first request connects)
//   request HEX                  send one message, read one reply message, log it
//   send HEX                     send one message without reading a reply
//   read-reply                   read one reply message and log it
//   wait-message                 wait until a message call arrives and hold its answer;
//                                RRRRRRRR in later HEX becomes its record handle
//   (in any HEX, HHHHHHHH becomes the install handle of the initialize call and
//    DDDDDDDD the database handle that the last request 21 answered)
//   release-message              let the held message call be answered
//   wait-line PATH WORD          wait (at most 30 s) until the file PATH holds the line WORD
//   sleep MS / die / exit CODE / close-requests
// After the script the request pipe is closed; the program ends when the UI
// connection ends (after the shutdown call's answer) or, with no-ui, at once.

#include "bridge/PipeNames.h"
#include "bridge/PipeTransport.h"
#include "common/Holders.h"
#include "protocol/BufferedStream.h"
#include "protocol/Codec.h"
#include "protocol/UICalls.h"
#include "support/WireBytes.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace proxy;
using testsupport::Hex;

namespace {

std::wstring ownBase;  // own path without ".exe"
std::mutex logLock;

void Log(const std::string& line) {
    std::lock_guard<std::mutex> guard(logLock);
    std::ofstream log(std::wstring(ownBase + L".log").c_str(), std::ios::app | std::ios::binary);
    log << line << "\n";
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

struct Scenario {
    bool noUi = false;
    int exitBeforeUiPipe = -1;
    int uiPipeDelay = 0;
    bool closeBeforeHandshake = false;
    std::int32_t result = 0;
    std::int32_t uiLevel = 5;
    std::vector<std::pair<std::wstring, std::wstring>> properties;
    std::int32_t answerMessage = 0;
    std::int32_t answerStartup = 0;
    std::int32_t answerShutdown = 0;
    int dieOnMessage = 0;
    int exitAfterShutdown = 0;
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
        else if (word == "exit-after-shutdown") words >> s.exitAfterShutdown;
        else if (!word.empty() && word[0] != '#') s.script.push_back(line);
    }
    return s;
}

// Collects the bytes that a decoder reads, so the log shows each call exactly.
class RecordingStream final : public ByteStream {
public:
    explicit RecordingStream(ByteStream& inner) : inner_(inner) {}
    std::vector<std::uint8_t> taken;

protected:
    bool DoWrite(const void* data, std::size_t count) noexcept override { return inner_.Write(data, count); }
    bool DoRead(void* data, std::size_t count) noexcept override {
        if (!inner_.Read(data, count)) return false;
        auto* bytes = static_cast<const std::uint8_t*>(data);
        taken.insert(taken.end(), bytes, bytes + count);
        return true;
    }
    bool DoFlush() noexcept override { return inner_.Flush(); }

private:
    ByteStream& inner_;
};

// Shared between the UI thread and the request script.
std::atomic<std::uint32_t> heldRecord{0};
UniqueHandle messageArrived(CreateEventW(nullptr, TRUE, FALSE, nullptr));
UniqueHandle messageReleased(CreateEventW(nullptr, TRUE, FALSE, nullptr));
std::atomic<bool> holdNextMessage{false};
UniqueHandle handshakeDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
std::atomic<bool> handshakeAnswered{false};
std::atomic<std::int32_t> answeredLevel{0};
std::atomic<std::uint32_t> installHandle{0};
// Only the request script touches these.
std::vector<std::uint8_t> lastReply;
std::uint32_t databaseHandle = 0;

void ServeUiConnection(const Scenario& s, const std::wstring& pipeName) {
    UniqueFile pipe(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0,
                                     nullptr));
    if (!pipe) {
        Log("ui-pipe-failed " + std::to_string(GetLastError()));
        SetEvent(handshakeDone.get());
        return;
    }
    Log("ui-pipe-created");
    OVERLAPPED connecting = {};
    UniqueHandle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    connecting.hEvent = connected.get();
    DWORD unused = 0;
    if (!ConnectNamedPipe(pipe.get(), &connecting) && GetLastError() != ERROR_PIPE_CONNECTED &&
        !(GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(pipe.get(), &connecting, &unused, TRUE))) {
        Log("ui-connect-failed");
        SetEvent(handshakeDone.get());
        return;
    }
    PipeTransport transport(pipe.get(), nullptr);
    BufferedStream stream(transport);
    int messages = 0;
    for (;;) {
        RecordingStream recording(stream);
        const std::optional<ReceivedUICall> call = ReadUICall(recording);
        if (!call) {
            if (!recording.taken.empty()) Log("ui-call-partial " + Hex(recording.taken));
            break;
        }
        Log("ui-call " + Hex(recording.taken));
        std::int32_t answer = 0;
        switch (call->id) {
        case UICall::Initialize: {
            installHandle = call->installHandle;
            if (s.closeBeforeHandshake) {
                Log("closing-before-handshake");
                Log("ui-connection-ended");
                SetEvent(handshakeDone.get());
                return;
            }
            HandshakeResult reply;
            reply.result = static_cast<std::uint32_t>(s.result);
            reply.uiLevel = static_cast<std::uint32_t>(s.uiLevel);
            for (const auto& [name, value] : s.properties) reply.properties.push_back({name, value});
            (void)WriteHandshakeResult(stream, reply);
            answeredLevel = s.uiLevel;
            handshakeAnswered = true;
            SetEvent(handshakeDone.get());
            continue;
        }
        case UICall::Message:
            ++messages;
            if (s.dieOnMessage && messages == s.dieOnMessage) {
                Log("dying-on-message");
                ExitProcess(9);
            }
            if (holdNextMessage.exchange(false)) {
                heldRecord = call->recordHandle;
                SetEvent(messageArrived.get());
                WaitForSingleObject(messageReleased.get(), 60000);
            }
            answer = s.answerMessage;
            break;
        case UICall::StartupDone:
            answer = s.answerStartup;
            break;
        case UICall::Shutdown:
            (void)WriteCallReply(stream, s.answerShutdown);
            Log("shutdown-answered");
            if (s.exitAfterShutdown < 0) Sleep(INFINITE);
            Sleep(static_cast<DWORD>(s.exitAfterShutdown));
            Log("exit");
            ExitProcess(0);
        }
        if (!WriteCallReply(stream, answer)) break;
    }
    Log("ui-connection-ended");
    SetEvent(handshakeDone.get());
}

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

class RequestClient {
public:
    explicit RequestClient(std::wstring name) : name_(std::move(name)) {}

    bool EverConnected() const { return everConnected_; }

    bool Connect() {
        if (pipe_) return true;
        everConnected_ = true;
        // The server may not have created its pipe yet: try for a while.
        for (int attempt = 0; attempt < 200 && !pipe_; ++attempt) {
            pipe_.reset(CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!pipe_) Sleep(25);
        }
        if (!pipe_) {
            Log("request-connect-failed " + std::to_string(GetLastError()));
            return false;
        }
        DWORD mode = PIPE_READMODE_MESSAGE;
        SetNamedPipeHandleState(pipe_.get(), &mode, nullptr, nullptr);
        Log("request-connected");
        return true;
    }

    void Send(const std::vector<std::uint8_t>& bytes) {
        if (!Connect()) return;
        DWORD written = 0;
        if (!WriteFile(pipe_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            Log("send-failed " + std::to_string(GetLastError()));
    }

    void ReadReply() {
        if (!Connect()) return;
        std::vector<std::uint8_t> message;
        std::uint8_t chunk[512];
        for (;;) {
            DWORD got = 0;
            const BOOL ok = ReadFile(pipe_.get(), chunk, sizeof chunk, &got, nullptr);
            message.insert(message.end(), chunk, chunk + got);
            if (ok) break;
            if (GetLastError() != ERROR_MORE_DATA) {
                Log("reply-failed " + std::to_string(GetLastError()) + " " + Hex(message));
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
    std::wstring name_;
    UniqueFile pipe_;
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

void RunScript(const Scenario& s, const std::wstring& requestPipe) {
    RequestClient client(requestPipe);
    bool connectAllowed = true;
    for (const std::string& line : s.script) {
        std::istringstream words(line);
        std::string word, argument;
        words >> word >> argument;
        if (word == "no-request-connect") connectAllowed = false;
        else if (word == "request-pipe") client = RequestClient(Widen8(argument));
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
        else if (word == "wait-message") {
            holdNextMessage = true;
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
    if (connectAllowed && !client.EverConnected()) client.Connect();
    client.Close();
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

    // The installation's id is the last word of the command line.
    std::wstring commandLine = GetCommandLineW();
    std::wstring id;
    if (auto at = commandLine.rfind(L"/embeddedui "); at != std::wstring::npos) id = commandLine.substr(at + 12);

    if (s.exitBeforeUiPipe >= 0) {
        Log("exit-before-ui-pipe");
        return s.exitBeforeUiPipe;
    }
    const std::wstring requestPipe = RequestPipeName(id);
    if (s.noUi) {
        RunScript(s, requestPipe);
        Log("done");
        return 0;
    }
    if (s.uiPipeDelay) Sleep(static_cast<DWORD>(s.uiPipeDelay));
    std::thread ui(ServeUiConnection, std::cref(s), UIPipeName(id));
    WaitForSingleObject(handshakeDone.get(), INFINITE);
    if (handshakeAnswered && answeredLevel != 3) RunScript(s, requestPipe);
    Log("script-done");
    ui.join();
    Log("done");
    return 0;
}
