// A whole installation of a package of many files, timed side by side in
// rounds: through EmbeddedUIHost.exe with the proxy and a UI program that
// answers at once, through the host with the embedded UI disabled
// (MSIDISABLEEEUI=1), and through Wine's own msiexec /qn. Each installation
// gets a package of its own (a new product code) into a folder of its own.
// Usage: InstallBench [rounds] [files] [host log of the embedded-UI installations, for where the time goes]

#include "Median.h"
#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/PackageBuilder.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

constexpr int kFileSize = 4096;

// The package's tables; its files lie uncompressed beside it in folder.
std::wstring WritePackage(const std::wstring& folder, const std::wstring& name, int files) {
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
              hosttest::BuiltFile(L"EmbeddedUIProxy.dll")})
        .Row({std::wstring(L"Program"), std::wstring(L"CorvelUI.exe"), 0, Null{},
              hosttest::BuiltFile(L"TestUIProgram.exe")})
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 5;
    const int files = argc > 2 ? _wtoi(argv[2]) : 200;
    const TempFolder work;
    const Bytes content = PatternBytes(kFileSize);
    for (int i = 1; i <= files; ++i) WriteFileBytes(work.Path() + L"file" + std::to_wstring(i) + L".dat", content);
    const std::wstring temp = work.Path() + L"Temp\\";
    CreateDirectoryW(temp.c_str(), nullptr);

    const char* names[] = {"host with the proxy and its UI program", "host, MSIDISABLEEEUI=1", "msiexec /qn"};
    std::vector<double> times[3];
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // The order turns each round, so no variant always runs first.
        for (int step = 0; step < 3; ++step) {
            const int variant = (round + step) % 3;
            const std::wstring tag = std::to_wstring(round) + L"_" + std::to_wstring(variant);
            const std::wstring package = WritePackage(work.Path(), L"p" + tag + L".msi", files);
            const std::wstring target = work.Path() + L"T" + tag + L"\\";
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            DWORD code = 0;
            if (variant == 2) {
                code = RunMsiexec(package, target);
            } else {
                std::vector<std::wstring> arguments = {L"/i", package, L"TARGETDIR=" + target};
                if (variant == 1) arguments.push_back(L"MSIDISABLEEEUI=1");
                if (variant == 0 && argc > 3) arguments.insert(arguments.end(), {L"/l", argv[3]});
                code = hosttest::StartedHost(arguments, temp).Finish().exitCode;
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
    for (int variant = 0; variant < 3; ++variant)
        std::printf("  %-40s median %7.1f ms over %d rounds\n", names[variant], 1000 * Median(times[variant]), rounds);
    std::printf("installation of %d files, with the embedded UI / without it: %.3f (goal 1.05)\n", files,
                Median(times[0]) / Median(times[1]));
    std::printf("installation of %d files, host without the embedded UI / msiexec /qn: %.3f\n", files,
                Median(times[1]) / Median(times[2]));
    return failures ? 1 : 0;
}
