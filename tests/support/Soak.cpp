#include "support/Soak.h"

#include "protocol/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "services/EchoServices.h"
#include "support/PackageBuilder.h"
#include "support/RequestPackage.h"

#include <msiquery.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// Zero padding makes text order match number order up to row 999999: row 7 gives k000007, which
// sorts before k000010.
std::wstring Key(int row) {
    wchar_t key[16];
    std::swprintf(key, 16, L"k%06d", row);
    return key;
}

// The requests' shared package, with a larger Binary row and a big table: every
// table, row and action that some request of the mix touches.
Package SoakPackage(int rows) {
    PackageBuilder builder = RequestPackage();
    // Number is a LONG because row * 7 - 3 passes the 16-bit limit of 32767 from row 4682 on.
    builder.Binary(L"Large", PatternBytes(5000))
        .Table(L"Big", {{L"Key", L"CHAR(16) NOT NULL"}, {L"Value", L"CHAR(64)"}, {L"Number", L"LONG"}}, {L"Key"});
    // Keys inserted in order: the installer's ORDER BY follows insertion order for text.
    for (int row = 0; row < rows; ++row) builder.Row({Key(row), SampleText(24 + row % 16), row * 7 - 3});
    Package package = builder.Open();
    // Costing has to run in this order before the installer can answer questions about feature
    // states and costs.
    for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"}) package.Action(action);
    return package;
}

}  // namespace

SoakRun RunSoak(long requests, long sampleEvery, int rows) {
    SoakRun run;
    const Package package = SoakPackage(rows);
    const proxy::UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));
    const proxy::UniqueMsiHandle record(MsiCreateRecord(2));
    MsiRecordSetStringW(record.get(), 0, L"[1] and [2]");
    MsiRecordSetStringW(record.get(), 1, L"first field");
    MsiRecordSetInteger(record.get(), 2, 42);
    proxy::StoreInstallHandle(package.Handle());

    const TempFolder folder;
    const std::wstring report = folder.Path() + L"report.txt";
    const std::wstring extractTo = folder.Path() + L"extract";
    CreateDirectoryW(extractTo.c_str(), nullptr);
    const std::wstring id = L"soak" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
    const std::wstring pipeName = wire::RequestPipeName(id);
    proxy::UniqueFile pipe = proxy::CreateRequestPipe(pipeName);

    std::wstring commandLine = L"SoakClient.exe \"" + pipeName + L"\" " + std::to_wstring(package.Handle()) + L" " +
                               std::to_wstring(database.get()) + L" " + std::to_wstring(record.get()) + L" " +
                               std::to_wstring(requests) + L" " + std::to_wstring(sampleEvery) + L" \"" + extractTo +
                               L"\" \"" + report + L"\"";
    const std::wstring clientPath = BinaryFolder() + L"SoakClient.exe";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION client = {};
    if (!pipe || !CreateProcessW(clientPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &client)) {
        run.failure = "cannot start SoakClient.exe";
        return run;
    }
    const proxy::UniqueHandle clientProcess(client.hProcess), clientThread(client.hThread);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    proxy::ServeRequestPipe(pipe.get(), client.dwProcessId, client.hProcess);
    QueryPerformanceCounter(&end);
    run.seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    pipe.reset();
    // A hang guard only.
    if (WaitForSingleObject(client.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(client.hProcess, 1);
    DWORD exitCode = 1;
    GetExitCodeProcess(client.hProcess, &exitCode);

    std::ifstream lines(report.c_str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "sample") {
            SoakSample sample;
            words >> sample.requests >> sample.privateBytes >> sample.handles;
            run.samples.push_back(sample);
        } else if (word == "answered") {
            words >> run.answered >> word >> run.differing;
        } else {
            // "failed ..." or a sample the client could not take.
            run.failure += line + "; ";
        }
    }
    if (run.failure.empty() && exitCode != 0) run.failure = "SoakClient.exe ended with " + std::to_string(exitCode);
    return run;
}

}  // namespace testsupport
