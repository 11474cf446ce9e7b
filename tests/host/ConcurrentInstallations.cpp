/*
 * Runs several installations at the same time and gathers, for each, what shows whether it was
 * served by its own UI program. Every installation has its own package, log and property values,
 * marked with its index. The values come from the scripted UI program and end up in the registry,
 * where they are read back after the run. The answers counted in the log show the same for
 * messages. Nothing is judged here: the caller compares the expected and found values in the
 * results.
 */
#include "host/ConcurrentInstallations.h"

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/WireBytes.h"

#include <memory>
#include <sstream>

using namespace testsupport;

namespace hosttest {
namespace {

// Widens one character at a time, which is right only for the plain ASCII text used here.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Odd installations answer IDOK (1), even ones "not handled" (0): both let the installation go on.
int AnswerOf(int index) { return index % 2; }

struct Installation {
    explicit Installation(int index) : number(std::to_string(index)) {
        // The script sets one property through the handshake and another through a request, so
        // both routes are checked separately. Installation 3 sends "ui-3" and "request-3" and
        // answers messages with 1.
        const std::string scenario = "handshake 0 5\n"
                                     "property CONCURRENT_UI ui-" + number + "\n"
                                     "answer-message " + std::to_string(AnswerOf(index)) + "\n"
                                     "request 11000000HHHHHHHH" +
                                     Hex(Encode(std::wstring(L"CONCURRENT_REQUEST"), Widen("request-" + number))) + "\n";
        package.EmbeddedUI({L"Proxy", L"EmbeddedUIProxy.dll", 3, std::nullopt, BuiltFile(L"EmbeddedUIProxy.dll")})
            .EmbeddedUI({L"Program", L"CorvelUI.exe", 0, std::nullopt, BuiltFile(L"TestUIProgram.exe")})
            .EmbeddedUI({L"Scenario", L"CorvelUI.scenario", 0, std::nullopt, Bytes(scenario.begin(), scenario.end())})
            .RegistryValue(Widen("Handshake" + number), L"[CONCURRENT_UI]")
            .RegistryValue(Widen("Request" + number), L"[CONCURRENT_REQUEST]");
        // Written last, when all rows have been added.
        path = package.Write();
        log = package.Temp() + L"..\\host.log";
    }
    std::string number;
    HostTestPackage package;
    std::wstring path, log;
};

}  // namespace

std::vector<ConcurrentResult> RunConcurrentInstallations(int count, double& seconds) {
    std::vector<std::unique_ptr<Installation>> installations;
    for (int i = 0; i < count; ++i) installations.push_back(std::make_unique<Installation>(i));

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // All hosts are started before the first is waited for; finishing each one inside this loop
    // would run them one after another.
    std::vector<std::unique_ptr<StartedHost>> hosts;
    for (const auto& installation : installations)
        hosts.push_back(std::make_unique<StartedHost>(
            std::vector<std::wstring>{L"/i", installation->path, L"/l", installation->log,
                                      installation->package.TargetDirArgument()[0]},
            installation->package.Temp()));
    std::vector<HostRun> runs;
    // Waits in starting order, so runs[i] belongs to installations[i] and the measured time ends
    // when the last host is done.
    for (const auto& host : hosts) runs.push_back(host->Finish());
    QueryPerformanceCounter(&end);
    seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);

    std::vector<ConcurrentResult> results;
    for (int i = 0; i < count; ++i) {
        const Installation& installation = *installations[i];
        ConcurrentResult result;
        result.exitCode = runs[i].exitCode;
        result.fileInstalled = installation.package.FileInstalled();
        result.expectedHandshake = Widen("ui-" + installation.number);
        result.expectedRequest = Widen("request-" + installation.number);
        result.fromHandshake = installation.package.InstalledRegistryValue(Widen("Handshake" + installation.number))
                                   .value_or(L"(none)");
        result.fromRequest =
            installation.package.InstalledRegistryValue(Widen("Request" + installation.number)).value_or(L"(none)");
        const Bytes text = ReadFileBytes(installation.log);
        result.log.assign(text.begin(), text.end());
        // For index 3 this is ") -> 1 (", for index 4 ") -> 0 (". Answers swapped between two odd
        // or two even installations look alike here; the property values tell those apart.
        const std::string own = ") -> " + std::to_string(AnswerOf(i)) + " (";
        std::istringstream lines(result.log);
        for (std::string line; std::getline(lines, line);) {
            // Only handler lines that carry an answer count as messages.
            if (line.find("EmbeddedUIHandler(") == std::string::npos || line.find(") -> ") == std::string::npos)
                continue;
            ++(line.find(own) != std::string::npos ? result.messagesWithOwnAnswer : result.messagesWithOtherAnswer);
        }
        results.push_back(std::move(result));
    }
    return results;
}

}  // namespace hosttest
