#include "bridge/UIProgramHandler.h"

#include "bridge/PipeNames.h"
#include "bridge/RequestPipeStream.h"
#include "bridge/RequestServer.h"
#include "bridge/UIConnection.h"
#include "database/MsiTableReader.h"
#include "protocol/UICalls.h"
#include "services/EchoServices.h"
#include "services/StateServices.h"

#include <msiquery.h>

#include <mutex>
#include <new>
#include <optional>

namespace proxy {
namespace {

constexpr DWORD kConnectPauseMs = 100;
constexpr DWORD kThreadWaitMs = 5000;

// What the start-up thread owns; it frees the block itself when it ends.
struct PrepareDialogBlock {
    std::shared_ptr<UIConnection> connection;
};

DWORD WINAPI PrepareDialogThread(LPVOID parameter) {
    std::unique_ptr<PrepareDialogBlock> block(static_cast<PrepareDialogBlock*>(parameter));
    try {
        UniqueMsiHandle record(MsiCreateRecord(1));
        MsiRecordSetStringW(record.get(), 0, L"PrepareDlg");
        UIConnection& connection = *block->connection;
        // The record stays valid until both answers are in: the program reads
        // it through the request services meanwhile.
        {
            std::lock_guard<std::mutex> call(connection.CallLock());
            (void)MessageCall(connection.Stream(), INSTALLMESSAGE_SHOWDIALOG, record.get());
        }
        {
            std::lock_guard<std::mutex> call(connection.CallLock());
            (void)StartupDoneCall(connection.Stream());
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
    std::wstring commandLine = UIProgramCommandLine(clientProcessId);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(programPath_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    process_.reset(started.hProcess);
    processId_ = started.dwProcessId;
    return true;
}

bool UIProgramHandler::Connect(const std::wstring& clientProcessId) {
    if (connection_) return true;
    const std::wstring pipeName = UIPipeName(clientProcessId);
    const ULONGLONG deadline = GetTickCount64() + limits_.connectMs;
    std::shared_ptr<UIConnection> candidate;
    for (;;) {
        candidate = std::make_shared<UIConnection>();
        if (candidate->Open(pipeName)) {
            // Only the program we started may serve this pipe.
            ULONG serverProcessId = 0;
            if (!GetNamedPipeServerProcessId(candidate->PipeHandle(), &serverProcessId) ||
                serverProcessId != processId_)
                candidate = std::make_shared<UIConnection>();
        }
        const bool open = candidate->IsOpen();
        Sleep(kConnectPauseMs);
        if (open) break;
        // A program that has ended will never create its pipe.
        if (WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT) return false;
        if (GetTickCount64() >= deadline) return false;
    }
    connection_ = std::move(candidate);
    return true;
}

bool UIProgramHandler::StartPrepareDialogThread() {
    auto* block = new PrepareDialogBlock{connection_};
    HANDLE thread = CreateThread(nullptr, 0, PrepareDialogThread, block, 0, nullptr);
    if (!thread) {
        delete block;
        return false;
    }
    prepareThread_.reset(thread);
    return true;
}

void UIProgramHandler::ServeRequests(MSIHANDLE hInstall) {
    // Holds the installation's active database open while the program works.
    MsiTableReader reader(hInstall);
    StoreInstallHandle(hInstall);
    UniqueFile pipe = RequestPipeStream::CreatePipe(RequestPipeName(GetProperty(hInstall, L"CLIENTPROCESSID")));
    if (!StartPrepareDialogThread()) return;
    RequestPipeStream stream(pipe.get(), processId_, process_.get());
    RequestServer(stream);
    // The installer's messages follow the start-up calls, never overtake them:
    // a program that closed the request pipe early still gets both first. The
    // thread's calls fail at once when the program ends, so this wait ends too.
    HANDLE waits[2] = {prepareThread_.get(), process_.get()};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
}

UINT UIProgramHandler::Initialize(MSIHANDLE hInstall, LPCWSTR wzResourcePath, LPDWORD pdwInternalUILevel) {
    const std::wstring clientProcessId = GetProperty(hInstall, L"CLIENTPROCESSID");
    const bool limitUi = !GetProperty(hInstall, L"LIMITUI").empty();
    if (!Start(clientProcessId)) return 0;
    if (!Connect(clientProcessId)) {
        // Given up on: a program left running would wait for us forever.
        StopProgram(0);
        return 0;
    }

    HandshakeResult handshake;
    {
        std::lock_guard<std::mutex> call(connection_->CallLock());
        WriteInitializeCall(connection_->Stream(), hInstall, wzResourcePath ? wzResourcePath : L"",
                            pdwInternalUILevel ? *pdwInternalUILevel : 0, limitUi);
        (void)ReadHandshakeResult(connection_->Stream(), handshake);
    }
    // Only pairs that arrived whole: a cut-off name or value must not be written.
    for (std::size_t i = 0; i < handshake.completePairs && i < handshake.properties.size(); ++i)
        MsiSetPropertyW(hInstall, handshake.properties[i].name.c_str(), handshake.properties[i].value.c_str());
    if (pdwInternalUILevel) *pdwInternalUILevel = handshake.uiLevel;
    if (handshake.uiLevel == INSTALLUILEVEL_BASIC) return handshake.result;

    ServeRequests(hInstall);
    return handshake.result;
}

INT UIProgramHandler::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    if (!connection_) return 0;
    std::lock_guard<std::mutex> call(connection_->CallLock());
    // An answer that cannot be read (the program died) is "not handled".
    return MessageCall(connection_->Stream(), uiMessageType, hRecord).value_or(0);
}

DWORD UIProgramHandler::Shutdown() {
    if (!connection_) return 0;
    std::optional<std::int32_t> answer;
    {
        std::lock_guard<std::mutex> call(connection_->CallLock());
        answer = ShutdownCall(connection_->Stream());
    }
    connection_.reset();
    StopProgram(limits_.exitWaitMs);
    return static_cast<DWORD>(answer.value_or(0));
}

void UIProgramHandler::StopProgram(DWORD exitWaitMs) noexcept {
    if (process_) {
        if (WaitForSingleObject(process_.get(), exitWaitMs) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), ERROR_TIMEOUT);
            WaitForSingleObject(process_.get(), kThreadWaitMs);
        }
        process_.reset();
    }
    // With the program gone its pipe is closed, so the start-up thread's calls
    // fail at once; the library is not unloaded under a running thread.
    if (prepareThread_) {
        WaitForSingleObject(prepareThread_.get(), kThreadWaitMs);
        prepareThread_.reset();
    }
}

}  // namespace proxy
