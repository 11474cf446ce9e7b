// A 10,000-row SelectRows (request 10) through the request server, against
// what it cannot avoid: the installer's own fetch loop over the same rows
// made directly, plus a bare transfer of the same reply bytes over a pipe of
// the same kind between the same two processes. Side by side in one run.
// Usage: SelectRowsBench [rounds]

#include "BareEcho.h"
#include "Median.h"
#include "RoundTripClientProcess.h"
#include "protocol/PipeNames.h"
#include "bridge/RequestPipe.h"
#include "embeddedui/InstallerText.h"
#include "services/EchoServices.h"
#include "services/TableServices.h"
#include "support/PackageBuilder.h"
#include "support/WireBytes.h"

#include <windows.h>
#include <msiquery.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kRows = 10000;
using Texts = std::vector<std::wstring>;

double Microseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1e6 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

// The installer calls a read of the rows needs, and nothing else: a view,
// the fetches, and the two-call read of every field.
double DirectFetch(MSIHANDLE database) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    proxy::UniqueMsiHandle view;
    MsiDatabaseOpenViewW(database, L"SELECT `Key`,`Value`,`Number` FROM `Big`", view.put());
    MsiViewExecute(view.get(), 0);
    std::size_t characters = 0;
    for (proxy::UniqueMsiHandle record; MsiViewFetch(view.get(), record.put()) == ERROR_SUCCESS;)
        for (UINT field = 1; field <= 3; ++field)
            characters += embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* length) {
                              return MsiRecordGetStringW(record.get(), field, buffer, length);
                          })
                              .value_or(std::wstring())
                              .size();
    MsiViewClose(view.get());
    QueryPerformanceCounter(&end);
    return characters > 0 ? Microseconds(start, end) : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(3, _wtoi(argv[1])) : 11;
    PackageBuilder builder;
    builder.Table(L"Big", {{L"Key", L"CHAR(72) NOT NULL"}, {L"Value", L"CHAR(72)"}, {L"Number", L"LONG"}}, {L"Key"});
    for (int row = 0; row < kRows; ++row)
        builder.Row({L"key" + std::to_wstring(100000 + row), std::wstring(L"a value of row ") + std::to_wstring(row),
                     row * 7});
    Package package = builder.Open();
    proxy::StoreInstallHandle(package.Handle());
    const proxy::UniqueMsiHandle database(MsiGetActiveDatabase(package.Handle()));

    // The request the client sends, and the reply the server answers it with.
    const Texts columns = {L"Key", L"Value", L"Number"};
    const Bytes request = Request(10, static_cast<std::uint32_t>(database.get()), std::wstring(L"Big"), columns,
                                  Texts{}, std::wstring());
    std::vector<const wchar_t*> names = {L"Key", L"Value", L"Number", nullptr};
    const wchar_t* none[] = {nullptr};
    const Bytes reply = Encode(proxy::SelectRows(database.get(), L"Big", names.data(), none, L""));

    std::vector<double> direct;
    for (int round = 0; round < rounds; ++round) direct.push_back(DirectFetch(database.get()));

    TempFolder folder;
    const std::wstring requestFile = folder.Path() + L"request.bin";
    WriteFileBytes(requestFile, request);
    const std::wstring id = L"rows" + std::to_wstring(GetCurrentProcessId());
    const std::wstring requestPipeName = wire::RequestPipeName(id);
    const std::wstring echoPipeName = requestPipeName + L"echo";
    proxy::UniqueFile requestPipe = proxy::CreateRequestPipe(requestPipeName);
    const proxy::UniqueFile echoPipe(CreateNamedPipeW(echoPipeName.c_str(), PIPE_ACCESS_DUPLEX,
                                                      PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 1024, 1024, 5000,
                                                      nullptr));
    const RoundTripClientProcess client(requestPipeName, echoPipeName, package.Handle(), rounds, requestFile);
    if (!client.Started()) {
        std::fprintf(stderr, "cannot start the client\n");
        return 1;
    }
    proxy::ServeRequestPipe(requestPipe.get(), client.ProcessId(), client.Process());
    requestPipe.reset();
    // The bare transfer: the request read, the same reply written in one message.
    ServeBareEcho(echoPipe.get(), &reply);
    bool succeeded = false;
    const std::string text = client.Report(succeeded);
    std::fwrite(text.data(), 1, text.size(), stdout);
    const double directMedian = Median(direct);
    std::printf("%-28s n=%d  median %.1f us\n", "direct fetch loop", rounds, directMedian);
    double served = 0, echoed = 0;
    if (const auto at = text.find("medians "); at != std::string::npos &&
        std::sscanf(text.c_str() + at, "medians %lf %lf", &served, &echoed) == 2)
        std::printf("SelectRows of %d rows (%zu reply bytes) / (direct fetch + bare transfer): %.0f / (%.0f + %.0f) us"
                    " = %.3f (goal 1.15)\n",
                    kRows, reply.size(), served, directMedian, echoed, served / (directMedian + echoed));
    return succeeded ? 0 : 1;
}
