// A whole installation of a package of many files, timed side by side in
// rounds: through EmbeddedUIHost.exe with the proxy and the minimal UI program
// (answers at once, logs nothing), the same with the test UI program (which
// appends every call to its log file), through the host with the embedded UI
// disabled (MSIDISABLEEEUI=1), and through Wine's own msiexec /qn. Each
// installation gets a package of its own (a new product code) into a folder
// of its own. One more installation, untimed, with the host's log, counts the
// messages and the start-up; a bare echo of a message's bytes to a process of
// our own, before and after the rounds, prices a message on the pipe alone.
// The fair limit of the minimal program's installation is (no embedded UI) +
// (messages x bare echo) + start-up.
// The host's leg (a DLL that answers at once against no embedded UI) is taken
// apart by variants that leave one part of the host out, each a build of the
// host of this benchmark's own (src/host/LeftOutWork.h): the guarded thread,
// the call into the DLL; and one that adds the costing before the UI that
// /precost runs (by default the UI phase costs nothing). With no embedded UI the
// host's handler is registered all the same, so the installer's own cost of
// making and delivering each message is on both sides of the difference.
// With --wizard, the package's UI program is the sample wizard, driven to
// Install through its windows by WizardDriver.exe (a display is needed): the
// time from the press of Install to the finish page, on the driver's clock,
// against the fair limit of the same package, (no embedded UI) + (messages x
// bare echo); the start-up runs before the press, so it is left out.
// Usage: InstallBench [rounds] [files] [host log of the embedded-UI installations, for where the time goes]
//        InstallBench --wizard [rounds] [files]
//        InstallBench --echo <pipe>: the echo's other process

#include "BareEcho.h"
#include "Median.h"
#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/PackageBuilder.h"
#include "support/WireBytes.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kFileSize = 4096;

// The package's tables; its files lie uncompressed beside it in folder.
// dll: the embedded UI's DLL; program: its UI program.
std::wstring WritePackage(const std::wstring& folder, const std::wstring& name, int files, const wchar_t* dll,
                          const wchar_t* program) {
    const std::string scenario = "handshake 0 5\n";
    PackageBuilder builder;
    builder.FeatureWithComponent(L"Complete", L"MainComponent");
    for (int i = 1; i <= files; ++i)
        builder.File(L"F" + std::to_wstring(i), L"MainComponent", L"file" + std::to_wstring(i) + L".dat", kFileSize,
                     kUncompressedFile);
    builder.UncompressedMedia(files).ExecuteSequence(kInstallActions);
    builder.Table(L"MsiEmbeddedUI",
                  {{L"MsiEmbeddedUI", L"CHAR(72) NOT NULL"}, {L"FileName", L"CHAR(255) NOT NULL"},
                   {L"Attributes", L"SHORT NOT NULL"}, {L"MessageFilter", L"LONG"}, {L"Data", L"OBJECT"}},
                  {L"MsiEmbeddedUI"})
        .Row({std::wstring(L"Proxy"), std::wstring(L"EmbeddedUIProxy.dll"), 3, Null{},
              hosttest::BuiltFile(dll)})
        .Row({std::wstring(L"Program"), std::wstring(L"CorvelUI.exe"), 0, Null{},
              hosttest::BuiltFile(program)})
        .Row({std::wstring(L"Scenario"), std::wstring(L"CorvelUI.scenario"), 0, Null{},
              Bytes(scenario.begin(), scenario.end())});
    const std::wstring written = builder.Write();
    const std::wstring path = folder + name;
    if (!MoveFileW(written.c_str(), path.c_str())) throw std::runtime_error("cannot move the package");
    return path;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Wine's msiexec, started as the host is and waited for (bounded).
DWORD RunMsiexec(const std::wstring& package, const std::wstring& target) {
    std::wstring commandLine = L"msiexec.exe /i \"" + package + L"\" /qn TARGETDIR=\"" + target + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("cannot start msiexec.exe");
    const proxy::UniqueHandle process(info.hProcess), thread(info.hThread);
    WaitForSingleObject(info.hProcess, 300000);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

// The bytes of the message call (type and handle) and of its answer.
const std::size_t kCallBytes = Encode(std::int32_t{2}, std::uint32_t{0}, std::uint32_t{0}).size();
constexpr std::size_t kAnswerBytes = 4;

// The echo's other process: reads a message call's bytes and answers 4, until the pipe closes.
int ServeEcho(const wchar_t* name) {
    const proxy::UniqueFile pipe(
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!pipe) return 1;
    std::vector<std::uint8_t> call(kCallBytes);
    const std::uint8_t answer[kAnswerBytes] = {1, 0, 0, 0};
    for (;;) {
        for (std::size_t got = 0; got < call.size();) {
            DWORD read = 0;
            if (!ReadFile(pipe.get(), call.data() + got, static_cast<DWORD>(call.size() - got), &read, nullptr) ||
                read == 0)
                return 0;
            got += read;
        }
        DWORD written = 0;
        if (!WriteFile(pipe.get(), answer, sizeof answer, &written, nullptr)) return 0;
    }
}

// Microseconds of each round trip of a message call's bytes to another
// process of ours and its 4 bytes back, on a byte pipe as the UI pipe is.
std::vector<double> TimeBareEcho(int iterations) {
    std::vector<double> times;
    const std::wstring name = L"\\\\.\\pipe\\InstallBenchEcho" + std::to_wstring(GetCurrentProcessId());
    const proxy::UniqueFile pipe(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                                  PIPE_TYPE_BYTE | PIPE_READMODE_BYTE, 1, 4096, 4096, 0, nullptr));
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --echo " + name;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!pipe || !CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &info))
        return times;
    const proxy::UniqueHandle process(info.hProcess), thread(info.hThread);
    if (!ConnectNamedPipe(pipe.get(), nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return times;
    times = TimeEchoRoundTrips(pipe.get(), kCallBytes, kAnswerBytes, iterations);
    DisconnectNamedPipe(pipe.get());
    WaitForSingleObject(info.hProcess, 10000);
    return times;
}

// The package's files, written once for all its installations, and the
// hosts' temporary folder.
struct Workspace {
    explicit Workspace(int files) {
        const Bytes content = PatternBytes(kFileSize);
        for (int i = 1; i <= files; ++i) WriteFileBytes(work.Path() + L"file" + std::to_wstring(i) + L".dat", content);
        CreateDirectoryW(temp.c_str(), nullptr);
    }
    TempFolder work;
    std::wstring temp = work.Path() + L"Temp\\";
};

// Round trips of the bare echo, before the rounds and again after them.
constexpr int kEchoes = 2000;

// From the host's log of one installation: the messages passed to the
// embedded UI, and the milliseconds of InitializeEmbeddedUI (the start-up).
struct LoggedInstallation {
    int messages = 0;
    double startupMs = 0;
};

LoggedInstallation ReadHostLog(const std::wstring& path) {
    LoggedInstallation logged;
    std::ifstream file(path.c_str(), std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (line.find("proxy|") != std::string::npos) continue;
        if (line.find(" EmbeddedUIHandler(") != std::string::npos) ++logged.messages;
        if (line.find(" InitializeEmbeddedUI(") != std::string::npos) {
            const auto comma = line.rfind(", ");
            if (comma != std::string::npos) logged.startupMs = std::atof(line.c_str() + comma + 2);
        }
    }
    return logged;
}

// The sample wizard from Welcome to Install and on to its finish page, as a
// user who takes every default; the clock line gives the press of Install and
// the moment the finish page was seen.
const std::vector<std::wstring> kDriveToInstall = {
    L"window", L"class:CorvelSampleWizard", L"title", L"#100", L"wait-page", L"Welcome", L"press", L"Next",
    L"wait-page", L"Install folder", L"press", L"Next", L"wait-page", L"Features", L"press", L"Next",
    L"wait-page", L"Disk space", L"press", L"Next", L"wait-page", L"Ready", L"press", L"Install",
    L"wait-page", L"Installation complete", L"clock", L"press", L"Finish", L"wait-closed"};

// One driven installation: milliseconds from the press of Install to the
// finish page, or nothing when the driver or the host failed.
std::optional<double> DriveWizard(const std::vector<std::wstring>& hostArguments, const std::wstring& temp) {
    hosttest::StartedHost host(hostArguments, temp);
    const hosttest::HostRun driver = hosttest::RunHost(kDriveToInstall, temp, L"WizardDriver.exe");
    const hosttest::HostRun installation = host.Finish();
    double seen = 0, pressed = 0;
    const auto clock = driver.output.find("clock: ");
    const bool timed = clock != std::string::npos &&
                       std::sscanf(driver.output.c_str() + clock, "clock: %lf, pressed %lf", &seen, &pressed) == 2;
    if (driver.exitCode != 0 || !timed || installation.exitCode != 0) {
        std::printf("  driven installation: driver exit %lu %s, host exit %lu\n",
                    static_cast<unsigned long>(driver.exitCode), driver.errors.c_str(),
                    static_cast<unsigned long>(installation.exitCode));
        return std::nullopt;
    }
    return seen - pressed;
}

int WizardBench(int rounds, int files) {
    const Workspace space(files);
    const TempFolder& work = space.work;
    const std::wstring& temp = space.temp;
    std::vector<double> echo = TimeBareEcho(kEchoes);

    // Untimed, with the host's log: the messages of one driven installation.
    const std::wstring countLog = work.Path() + L"count.log";
    const std::wstring countPackage =
        WritePackage(work.Path(), L"count.msi", files, L"EmbeddedUIProxy.dll", L"SampleWizard.exe");
    const bool counted = DriveWizard({L"/i", countPackage, L"TARGETDIR=" + work.Path() + L"Tcount\\", L"/l", countLog},
                                     temp).has_value();
    const LoggedInstallation logged = ReadHostLog(countLog);

    std::vector<double> driven, without;
    int failures = counted ? 0 : 1;
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so neither always runs first.
        for (int step = 0; step < 2; ++step) {
            const bool drive = (round + step) % 2 == 0;
            const std::wstring tag = std::to_wstring(round) + (drive ? L"_w" : L"_n");
            const std::wstring package =
                WritePackage(work.Path(), L"p" + tag + L".msi", files, L"EmbeddedUIProxy.dll", L"SampleWizard.exe");
            const std::wstring target = work.Path() + L"T" + tag + L"\\";
            std::vector<std::wstring> arguments = {L"/i", package, L"TARGETDIR=" + target};
            bool done = false;
            if (drive) {
                const std::optional<double> ms = DriveWizard(arguments, temp);
                if (ms) driven.push_back(*ms);
                done = ms.has_value();
            } else {
                arguments.push_back(L"MSIDISABLEEEUI=1");
                LARGE_INTEGER start, end;
                QueryPerformanceCounter(&start);
                done = hosttest::StartedHost(arguments, temp).Finish().exitCode == 0;
                QueryPerformanceCounter(&end);
                without.push_back(1000 * Seconds(start, end));
            }
            const bool installed = !ReadFileBytes(target + L"file" + std::to_wstring(files) + L".dat").empty();
            if (!done || !installed) {
                ++failures;
                std::printf("  round %d, %s: %s, last file %s\n", round, drive ? "driven wizard" : "MSIDISABLEEEUI=1",
                            done ? "done" : "FAILED", installed ? "installed" : "MISSING");
            }
        }
    }
    const std::vector<double> echoAfter = TimeBareEcho(kEchoes);
    echo.insert(echo.end(), echoAfter.begin(), echoAfter.end());
    if (echo.empty() || logged.messages == 0 || driven.empty() || without.empty()) {
        std::printf("no bare echo, no message count or no installation: no fair limit\n");
        return 1;
    }
    const double echoUs = Median(echo), wizard = Median(driven), alone = Median(without);
    const double fair = alone + logged.messages * echoUs / 1000;
    std::printf("  %-56s median %7.1f ms over %zu rounds\n", "sample wizard, press of Install to the finish page",
                wizard, driven.size());
    std::printf("  %-56s median %7.1f ms over %zu rounds\n", "host, MSIDISABLEEEUI=1, the whole run", alone,
                without.size());
    std::printf("  %d messages to the embedded UI, bare echo of %zu bytes median %.1f us\n", logged.messages, kCallBytes,
                echoUs);
    std::printf("  per message beyond the installation without the embedded UI: %.1f us, of it the bare echo %.1f us "
                "and the rest %.1f us\n",
                1000 * (wizard - alone) / logged.messages, echoUs, 1000 * (wizard - alone) / logged.messages - echoUs);
    std::printf("installation of %d files, sample wizard driven to Install / fair limit: %.1f / (%.1f + %d x %.1f us) ms "
                "= %.3f (goal 1.15)\n",
                files, wizard, alone, logged.messages, echoUs, wizard / fair);
    return failures ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 2 && std::wcscmp(argv[1], L"--echo") == 0) return ServeEcho(argv[2]);
    if (argc > 1 && std::wcscmp(argv[1], L"--wizard") == 0)
        return WizardBench(argc > 2 ? _wtoi(argv[2]) : 5, argc > 3 ? _wtoi(argv[3]) : 200);
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 5;
    const int files = argc > 2 ? _wtoi(argv[2]) : 200;
    const Workspace space(files);
    const TempFolder& work = space.work;
    const std::wstring& temp = space.temp;
    std::vector<double> echo = TimeBareEcho(kEchoes);

    // The untimed installation whose host log counts the messages and the start-up.
    const std::wstring countLog = work.Path() + L"count.log";
    {
        const std::wstring package = WritePackage(work.Path(), L"count.msi", files, L"EmbeddedUIProxy.dll", L"BenchUIProgram.exe");
        (void)hosttest::StartedHost({L"/i", package, L"TARGETDIR=" + work.Path() + L"Tcount\\", L"/l", countLog}, temp)
            .Finish();
    }
    const LoggedInstallation logged = ReadHostLog(countLog);

    // Of the last three, two leave one part of the host's work out (a host built for this benchmark
    // alone): the guarded thread, the call into the DLL; the third adds the costing before the UI
    // that the host ran when it had one session (/precost, for comparison).
    constexpr int kVariants = 9;
    const char* names[kVariants] = {"host, proxy, minimal program", "host, MSIDISABLEEEUI=1", "msiexec /qn",
                                    "host, proxy, logging test program", "host, DLL answers at once, own UI none",
                                    "host, DLL answers at once, own UI basic",
                                    "  the same (none), on the installer's thread", "  the same, costing first (/precost)",
                                    "  the same, messages not passed to it"};
    const wchar_t* dlls[kVariants] = {L"EmbeddedUIProxy.dll",    L"EmbeddedUIProxy.dll",     L"EmbeddedUIProxy.dll",
                                      L"EmbeddedUIProxy.dll",    L"BenchUILibraryNone.dll",  L"BenchUILibraryBasic.dll",
                                      L"BenchUILibraryNone.dll", L"BenchUILibraryNone.dll",  L"BenchUILibraryNone.dll"};
    const wchar_t* programs[kVariants] = {L"BenchUIProgram.exe", L"BenchUIProgram.exe", L"BenchUIProgram.exe",
                                          L"TestUIProgram.exe",  L"BenchUIProgram.exe", L"BenchUIProgram.exe",
                                          L"BenchUIProgram.exe", L"BenchUIProgram.exe", L"BenchUIProgram.exe"};
    const wchar_t* hosts[kVariants] = {L"EmbeddedUIHost.exe", L"EmbeddedUIHost.exe", nullptr,
                                       L"EmbeddedUIHost.exe", L"EmbeddedUIHost.exe", L"EmbeddedUIHost.exe",
                                       L"EmbeddedUIHostWithoutGuardedThread.exe", L"EmbeddedUIHost.exe",
                                       L"EmbeddedUIHostWithoutHandlerCall.exe"};
    std::vector<double> times[kVariants];
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so no variant always runs first.
        for (int step = 0; step < kVariants; ++step) {
            const int variant = (round + step) % kVariants;
            const std::wstring tag = std::to_wstring(round) + L"_" + std::to_wstring(variant);
            const std::wstring package = WritePackage(work.Path(), L"p" + tag + L".msi", files, dlls[variant], programs[variant]);
            const std::wstring target = work.Path() + L"T" + tag + L"\\";
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            DWORD code = 0;
            if (variant == 2) {
                code = RunMsiexec(package, target);
            } else {
                std::vector<std::wstring> arguments = {L"/i", package, L"TARGETDIR=" + target};
                if (variant == 1) arguments.push_back(L"MSIDISABLEEEUI=1");
                if (variant == 7) arguments.push_back(L"/precost");
                if (variant == 0 && argc > 3) arguments.insert(arguments.end(), {L"/l", argv[3]});
                code = hosttest::StartedHost(arguments, temp, hosts[variant]).Finish().exitCode;
            }
            QueryPerformanceCounter(&end);
            const bool installed = !ReadFileBytes(target + L"file" + std::to_wstring(files) + L".dat").empty();
            if (code != 0 || !installed) {
                ++failures;
                std::printf("  round %d, %s: exit %lu, last file %s\n", round, names[variant],
                            static_cast<unsigned long>(code), installed ? "installed" : "MISSING");
            }
            times[variant].push_back(Seconds(start, end));
        }
    }
    const std::vector<double> echoAfter = TimeBareEcho(kEchoes);
    echo.insert(echo.end(), echoAfter.begin(), echoAfter.end());
    if (echo.empty() || logged.messages == 0) {
        std::printf("no bare echo or no message count: no fair limit\n");
        return 1;
    }
    for (int variant = 0; variant < kVariants; ++variant)
        std::printf("  %-40s median %7.1f ms over %d rounds\n", names[variant], 1000 * Median(times[variant]), rounds);
    const double echoUs = Median(echo);
    const double minimal = 1000 * Median(times[0]), without = 1000 * Median(times[1]);
    const double logging = 1000 * Median(times[3]), answering = 1000 * Median(times[4]);
    const double answeringBasic = 1000 * Median(times[5]);
    const double unguarded = 1000 * Median(times[6]), precosted = 1000 * Median(times[7]);
    const double uncalled = 1000 * Median(times[8]);
    const double fair = without + logged.messages * echoUs / 1000 + logged.startupMs;
    std::printf("  %d messages to the embedded UI, start-up (InitializeEmbeddedUI) %.0f ms, bare echo of %zu bytes "
                "median %.1f us (%zu round trips before and after the rounds)\n",
                logged.messages, logged.startupMs, kCallBytes, echoUs, echo.size());
    // The legs of a message, each the difference of two variants divided by the messages.
    const double perMessage = 1000 * (minimal - without - logged.startupMs) / logged.messages;
    // The DLL that answers at once also carries its load and start, once per installation.
    const double hostLeg = 1000 * (answering - without) / logged.messages;
    const double ownUILeg = 1000 * (answeringBasic - answering) / logged.messages;
    const double programLeg = perMessage - hostLeg - ownUILeg;
    std::printf("  per message inside the installation (minimal program): %.1f us\n", perMessage);
    std::printf("    host's handler -> the DLL's EmbeddedUIHandler (a DLL that answers at once): %.1f us\n", hostLeg);
    std::printf("      of it the hand-off to the guarded thread and back: %.1f us\n",
                1000 * (answering - unguarded) / logged.messages);
    std::printf("      of it the call from the route into the DLL, hand-off included: %.1f us\n",
                1000 * (answering - uncalled) / logged.messages);
    std::printf("      costing before the UI, as /precost does (not by default): %.1f us (%.1f ms once)\n",
                1000 * (precosted - answering) / logged.messages, precosted - answering);
    std::printf("      the rest (the UI phase's session, resource folder, load, start, the route's own work): %.1f us\n",
                1000 * (uncalled - without) / logged.messages);
    std::printf("    the installer's own UI at basic level, as the minimal program leaves it: %.1f us\n", ownUILeg);
    std::printf("    proxy, pipe, kit and program: %.1f us, of it the bare echo %.1f us and the rest %.1f us\n",
                programLeg, echoUs, programLeg - echoUs);
    std::printf("    a program that logs every call (the test program) adds: %.1f us\n",
                1000 * (logging - minimal) / logged.messages);
    std::printf("installation of %d files, minimal program / fair limit: %.1f / (%.1f + %d x %.1f us + %.0f) ms = "
                "%.3f (goal 1.10)\n",
                files, minimal, without, logged.messages, echoUs, logged.startupMs, minimal / fair);
    std::printf("installation of %d files, logging test program / fair limit: %.3f\n", files, logging / fair);
    std::printf("installation of %d files, host without the embedded UI / msiexec /qn: %.3f\n", files,
                without / (1000 * Median(times[2])));
    return failures ? 1 : 0;
}
