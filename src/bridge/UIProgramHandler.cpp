#include "bridge/UIProgramHandler.h"

#include "protocol/MessageAnswerWait.h"
#include "protocol/PipeNames.h"
#include "bridge/Preparation.h"
#include "bridge/RequestPipe.h"
#include "bridge/RequestServer.h"
#include "bridge/UIConnection.h"
#include "bridge/UIProgramDiagnostics.h"
#include "common/MessageNames.h"
#include "database/MsiTableReader.h"
#include "services/EchoServices.h"
#include "services/StateServices.h"

#include <msiquery.h>

#include <memory>
#include <optional>

namespace proxy {
namespace {

constexpr DWORD kThreadWaitMs = 5000;

// What the start-up thread owns; it frees the block itself when it ends.
struct PrepareDialogBlock {
    std::shared_ptr<UIConnection> connection;
    DWORD answerMs;
    // May end the program: the thread is not joined, so it cannot leave that to the handler.
    UniqueHandle program;
};

DWORD WINAPI PrepareDialogThread(LPVOID parameter) {
    const std::unique_ptr<PrepareDialogBlock> block(static_cast<PrepareDialogBlock*>(parameter));
    try {
        UniqueMsiHandle record(MsiCreateRecord(1));
        MsiRecordSetStringW(record.get(), 0, L"PrepareDlg");
        // The record stays valid until both answers are in: the program reads
        // it through the request services meanwhile.
        // Neither answer waits for the user, so both are bounded.
        const auto shown = block->connection->Message(INSTALLMESSAGE_SHOWDIALOG, record.get(), block->answerMs);
        const auto done = block->connection->StartupDone(block->answerMs);
        LogStartupCalls(shown, done);
        if (block->connection->TimedOut()) {
            LogEvent(L"start-up: no answer within ", block->answerMs,
                     L" ms; the program is ended, and messages answer 0 from now on");
            TerminateProcess(block->program.get(), ERROR_TIMEOUT);
        }
    } catch (...) {
    }
    return 0;
}

}  // namespace

UIProgramHandler::UIProgramHandler(std::wstring programPath, UIProgramLimits limits) noexcept
    : programPath_(std::move(programPath)), limits_(limits) {}

UIProgramHandler::~UIProgramHandler() {
    connection_.reset();
    StopProgram(limits_.exitWaitMs);
}

bool UIProgramHandler::Start(const std::wstring& clientProcessId) {
    std::wstring commandLine = wire::UIProgramCommandLine(clientProcessId);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(programPath_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started)) {
        LogProgramStart(programPath_, commandLine, std::nullopt);
        return false;
    }
    const UniqueHandle thread(started.hThread);
    process_.reset(started.hProcess);
    processId_ = started.dwProcessId;
    LogProgramStart(programPath_, commandLine, processId_);
    return true;
}

bool UIProgramHandler::StartPrepareDialogThread() {
    UniqueHandle program;
    if (!DuplicateHandle(GetCurrentProcess(), process_.get(), GetCurrentProcess(), program.put(),
                         PROCESS_TERMINATE | SYNCHRONIZE, FALSE, 0)) {
        LogEvent(L"serving: the program's handle cannot be shared with the start-up thread (system error ",
                 GetLastError(), L"); not serving");
        return false;
    }
    auto block = std::make_unique<PrepareDialogBlock>(
        PrepareDialogBlock{connection_, limits_.startupAnswerMs, std::move(program)});
    prepareThread_.reset(CreateThread(nullptr, 0, PrepareDialogThread, block.get(), 0, nullptr));
    // Once the thread runs, the block is its own.
    if (prepareThread_) (void)block.release();
    else LogEvent(L"serving: the start-up thread cannot be started (system error ", GetLastError(), L"); not serving");
    return static_cast<bool>(prepareThread_);
}

void UIProgramHandler::ServeRequests(MSIHANDLE hInstall, HANDLE requestPipe) {
    // Holds the installation's active database open while the program works.
    const MsiTableReader reader = MsiTableReader::OnInstallation(hInstall);
    StoreInstallHandle(hInstall);
    if (!StartPrepareDialogThread()) return;
    if (!ServeRequestPipe(requestPipe, processId_, process_.get(), limits_.requestConnectMs))
        EndStalledProgram(L"serving: the program did not open the request pipe");
    // The installer's messages follow the start-up calls, never overtake them:
    // a program that closed the request pipe early still gets both first. The
    // thread's calls are bounded and fail at once when the program ends, so
    // this wait ends within the start-up bound.
    const HANDLE waits[2] = {prepareThread_.get(), process_.get()};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
}

UINT UIProgramHandler::Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) {
    const std::wstring clientProcessId = GetProperty(hInstall, L"CLIENTPROCESSID");
    const bool limitUi = !GetProperty(hInstall, L"LIMITUI").empty();
    // Until the program's answer has been read whole it is no UI: each way
    // out below adds 0, leaves the UI level alone, and lets the chain decide.
    if (!Start(clientProcessId)) return 0;
    connection_ = UIConnection::Connect(wire::UIPipeName(clientProcessId), processId_, process_.get(), limits_.connectMs);
    if (!connection_) {
        GiveUp(L"connect: no connection");
        return 0;
    }

    // Made before the program hears of the installation, so a program that
    // connects as soon as it has answered never finds the name missing.
    const UniqueFile requestPipe = CreateRequestPipe(wire::RequestPipeName(clientProcessId));
    const wire::HandshakeResult handshake =
        connection_->Initialize(hInstall, wzResourcePath ? wzResourcePath : L"",
                                pdwInternalUILevel ? *pdwInternalUILevel : 0, limitUi, limits_.initializeAnswerMs);
    if (connection_->Broken()) {
        // The pairs that arrived whole are the program's words to the
        // installation, and are set as from any answer; the rest of a broken
        // answer counts for nothing: a program that said half of it would not
        // serve either.
        for (std::size_t i = 0; i < handshake.completePairs && i < handshake.properties.size(); ++i)
            MsiSetPropertyW(hInstall, handshake.properties[i].name.c_str(), handshake.properties[i].value.c_str());
        GiveUp(connection_->TimedOut() ? L"handshake: no answer" : L"handshake: no whole answer");
        return 0;
    }
    answered_ = true;
    if (DiagnosticLogOn()) LogHandshake(handshake, limitUi);
    for (const wire::PropertyPair& pair : handshake.properties)
        MsiSetPropertyW(hInstall, pair.name.c_str(), pair.value.c_str());
    if (pdwInternalUILevel) *pdwInternalUILevel = handshake.uiLevel;
    const WideTextList preparation = wire::AskedPreparation(handshake);
    if (handshake.uiLevel == INSTALLUILEVEL_BASIC) {
        LogEvent(L"handshake: UI level 3 (basic), so no request pipe and no start-up messages",
                 preparation.empty() ? L"" : L"; the preparation asked for is not run");
        return handshake.result;
    }

    // Before the first request and the start-up messages, so that the first
    // dialog finds what it shows; on this thread, which is the installer's.
    Prepare(hInstall, preparation);
    ServeRequests(hInstall, requestPipe.get());
    return handshake.result;
}

UIRole UIProgramHandler::Role() const noexcept { return answered_ ? UIRole::Program : UIRole::None; }

INT UIProgramHandler::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    if (!connection_) return 0;
    // A question waits for the user's answer without a bound; any other
    // message is answered without asking anyone.
    const DWORD answerMs = wire::AnswerWaitsForAPerson(uiMessageType) ? INFINITE : limits_.messageAnswerMs;
    const bool stalledBefore = connection_->TimedOut();
    // An answer that cannot be read (the program died) is "not handled".
    const std::optional<std::int32_t> answer = connection_->Message(uiMessageType, hRecord, answerMs);
    const bool firstUnreadable = DiagnosticLogOn() && tally_.Count(uiMessageType, answer);
    if (!answer && !stalledBefore && connection_->TimedOut()) {
        LogEvent(L"messages: no answer to message type ", HexNumber{uiMessageType}, L" (",
                 MessageKindName(uiMessageType), L", a report that asks no one) within ", answerMs,
                 L" ms; it counts as unreadable, and this and later messages answer 0");
        EndStalledProgram(L"messages: no answer");
    } else if (firstUnreadable) {
        LogEvent(L"messages: the answer to message type ", HexNumber{uiMessageType},
                 L" cannot be read (the program closed its pipe or ended); this and later messages answer 0");
    }
    return answer.value_or(0);
}

DWORD UIProgramHandler::Shutdown() {
    if (!connection_) {
        LogEvent(L"shutdown: no program to shut down (it never started, or was given up on); answers 0");
        return 0;
    }
    if (DiagnosticLogOn()) LogEvent(L"messages: forwarded ", tally_.Summary());
    // No bound: a finish page may wait for the user to close it.
    const std::optional<std::int32_t> answer = connection_->Shutdown();
    LogShutdownAnswer(answer);
    connection_.reset();
    StopProgram(limits_.exitWaitMs);
    return static_cast<DWORD>(answer.value_or(0));
}
void UIProgramHandler::GiveUp(const wchar_t* why) noexcept {
    connection_.reset();
    bool endedItself = true;
    DWORD exitCode = 0;
    if (process_) {
        endedItself = WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
        if (!endedItself) {
            TerminateProcess(process_.get(), ERROR_TIMEOUT);
            WaitForSingleObject(process_.get(), kThreadWaitMs);
        }
        GetExitCodeProcess(process_.get(), &exitCode);
        process_.reset();
    }
    LogEvent(why, endedItself ? L"; the program ended by itself" : L"; the program is ended at once", L" (exit code ",
             exitCode, L") and is no UI: this handler adds 0 to InitializeEmbeddedUI's answer, leaves the UI level "
                       L"alone, and answers 0 from now on");
}

void UIProgramHandler::EndStalledProgram(const wchar_t* why) noexcept {
    LogEvent(why, L" within its bound; the program is ended");
    if (process_) {
        TerminateProcess(process_.get(), ERROR_TIMEOUT);
        WaitForSingleObject(process_.get(), kThreadWaitMs);
    }
}

void UIProgramHandler::StopProgram(DWORD exitWaitMs) noexcept {
    if (process_) {
        const ULONGLONG start = DiagnosticLogOn() ? GetTickCount64() : 0;
        if (WaitForSingleObject(process_.get(), exitWaitMs) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), ERROR_TIMEOUT);
            WaitForSingleObject(process_.get(), kThreadWaitMs);
            LogEvent(L"shutdown: the program did not end within ", exitWaitMs, L" ms; ended it");
        } else if (DiagnosticLogOn()) {
            LogProgramEnded(process_.get(), GetTickCount64() - start);
        }
        process_.reset();
    }
    // With the program gone its pipe is closed, so the start-up thread's calls
    // fail at once; the library is not unloaded under a running thread.
    if (prepareThread_) {
        if (WaitForSingleObject(prepareThread_.get(), kThreadWaitMs) == WAIT_TIMEOUT)
            LogEvent(L"shutdown: the start-up thread did not end within ", kThreadWaitMs, L" ms; going on");
        prepareThread_.reset();
    }
}

}  // namespace proxy
