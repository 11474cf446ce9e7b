// Plays a faulty installer towards a UI program: it starts the program with
// its own process id on the command line, and then follows its steps, given
// as arguments, on raw pipes. Ending the process mid-way is the fault.
//
//   start PATH        start the program at PATH
//   start-for ID PATH start the program at PATH for the installer client ID (its
//                     command line names ID; this process is still its parent)
//   connect           open the program's UI pipe as its client
//   connect-of ID     open the UI pipe of installer ID (played by another process)
//   send HEX          write bytes to the UI pipe
//   read N            read N bytes from the UI pipe
//   read-fails N      done when reading N bytes from the UI pipe fails (the program
//                     turned this process away)
//   request-pipe      create the request pipe of this installer
//   request-pipe-of ID  create the request pipe of installer ID (played by another process)
//   accept            wait until the program has connected to the request pipe
//   read-request N    read N bytes from the request pipe
//   sleep MS
//   signal NAME       set the named event NAME (made by the test)
//   wait NAME         wait, at most 20 s, until the named event NAME is set
//   die               end now (exit code 3)
// Exit code 0 when every step was done, 1 when a step failed.

#include "protocol/PipeNames.h"
#include "protocol/PipeTransport.h"
#include "bridge/RequestPipe.h"
#include "base/Holders.h"
#include "support/HexText.h"
#include "support/TimeFactor.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace proxy;

namespace {

bool ReadExactly(wire::Transport& transport, std::size_t count) {
    std::vector<std::uint8_t> buffer(count);
    for (std::size_t got = 0; got < count;) {
        const std::size_t read = transport.ReadSome(buffer.data() + got, count - got);
        if (read == 0) return false;
        got += read;
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring ownId = std::to_wstring(GetCurrentProcessId());
    UniqueHandle program;
    DWORD programId = 0;
    UniqueFile ui;
    UniqueFile requests;
    for (int i = 1; i < argc; ++i) {
        const std::wstring step = argv[i];
        const std::wstring argument = i + 1 < argc ? argv[i + 1] : L"";
        bool done = true;
        if (step == L"start" || step == L"start-for") {
            const bool forAnother = step == L"start-for";
            if (forAnother) ++i;
            if (i + 1 >= argc) return 1;
            std::wstring commandLine = wire::UIProgramCommandLine(forAnother ? argument : ownId);
            const std::wstring path = argv[i + 1];
            STARTUPINFOW startup = {};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION started = {};
            // Under load Wine has refused to start the 64-bit program from this
            // 32-bit process now and then: the start is this fixture's, not the
            // fault it plays, so each refusal is written out and tried again.
            for (int attempt = 1; attempt <= 3; ++attempt) {
                done = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &started);
                if (done) break;
                std::fwprintf(stderr, L"starting %ls failed with error %lu (attempt %d of 3)\n", path.c_str(),
                              GetLastError(), attempt);
                Sleep(200);
            }
            if (done) {
                CloseHandle(started.hThread);
                program.reset(started.hProcess);
                programId = started.dwProcessId;
            }
            ++i;
        } else if (step == L"connect" || step == L"connect-of") {
            const std::wstring id = step == L"connect" ? ownId : argument;
            if (step == L"connect-of") ++i;
            // Scaled: the program under Wine must start and create its pipe within 10 s.
            for (int attempt = 0; attempt < static_cast<int>(testsupport::Scaled(DWORD{200})) && !ui; ++attempt) {
                ui.reset(CreateFileW(wire::UIPipeName(id).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
                if (!ui) Sleep(50);
            }
            done = static_cast<bool>(ui);
        } else if (step == L"send") {
            const std::string hex(argument.begin(), argument.end());
            const std::vector<std::uint8_t> bytes = testsupport::FromHex(hex);
            wire::PipeTransport transport(ui.get(), program.get());
            done = transport.WriteAll(bytes.data(), bytes.size());
            ++i;
        } else if (step == L"read" || step == L"read-fails") {
            wire::PipeTransport transport(ui.get(), program.get());
            done = ReadExactly(transport, std::stoul(argument)) == (step == L"read");
            ++i;
        } else if (step == L"request-pipe" || step == L"request-pipe-of") {
            const std::wstring id = step == L"request-pipe" ? ownId : argument;
            requests = CreateRequestPipe(wire::RequestPipeName(id));
            done = static_cast<bool>(requests);
            if (step == L"request-pipe-of") ++i;
        } else if (step == L"accept") {
            wire::PipeTransport transport(requests.get(), program.get());
            done = transport.AcceptClient(programId, 20000);
        } else if (step == L"read-request") {
            wire::PipeTransport transport(requests.get(), program.get());
            done = ReadExactly(transport, std::stoul(argument));
            ++i;
        } else if (step == L"sleep") {
            Sleep(std::stoul(argument));
            ++i;
        } else if (step == L"signal" || step == L"wait") {
            const UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, argument.c_str()));
            done = event && (step == L"signal" ? SetEvent(event.get()) != FALSE
                                               : WaitForSingleObject(event.get(), 20000) == WAIT_OBJECT_0);
            ++i;
        } else if (step == L"die") {
            ExitProcess(3);
        }
        if (!done) return 1;
    }
    return 0;
}
