/*
 * Starts the client with both pipe names and a report path in a temporary folder of its own, then
 * waits for its end and hands back the report. The process handle links the two steps: a failed
 * start leaves it empty, and Report then returns at once.
 */
#include "RoundTripClientProcess.h"

// report_ is built from folder_, so folder_ must stay declared before it in the class.
RoundTripClientProcess::RoundTripClientProcess(const std::wstring& firstPipe, const std::wstring& secondPipe,
                                               MSIHANDLE install, int iterations, const std::wstring& requestFile)
    : report_(folder_.Path() + L"report.txt") {
    // The program's name comes first because the client counts its arguments from argv[1]. The
    // quotes keep paths with spaces whole.
    std::wstring commandLine = L"RoundTripClient.exe \"" + firstPipe + L"\" \"" + secondPipe + L"\" " +
                               std::to_wstring(install) + L" " + std::to_wstring(iterations) + L" \"" + report_ +
                               L"\"";
    if (!requestFile.empty()) commandLine += L" \"" + requestFile + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION client = {};
    const std::wstring clientPath = testsupport::BinaryFolder() + L"RoundTripClient.exe";
    if (!CreateProcessW(clientPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &client))
        return;
    // The thread handle is not needed and closes here; the process handle is kept for waiting and
    // for the exit code.
    const proxy::UniqueHandle thread(client.hThread);
    process_.reset(client.hProcess);
    processId_ = client.dwProcessId;
}

std::string RoundTripClientProcess::Report(bool& succeeded) const {
    succeeded = false;
    if (!process_) return {};
    // A hang guard only: the client ends when both pipes have been served.
    if (WaitForSingleObject(process_.get(), 120000) != WAIT_OBJECT_0) return {};
    DWORD exitCode = 1;
    // Success needs exit code 0. A client that ended otherwise still has its report read, with
    // succeeded left false.
    succeeded = GetExitCodeProcess(process_.get(), &exitCode) && exitCode == 0;
    const testsupport::Bytes bytes = testsupport::ReadFileBytes(report_);
    return std::string(bytes.begin(), bytes.end());
}
