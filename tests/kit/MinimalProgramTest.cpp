// The minimal program of the kit's guide, as CorvelUI.exe behind the real DLL
// through a real installation, in each bitness.

#include "support/InstallablePackage.h"
#include "support/PackageBuilder.h"
#include "support/ProgramFolder.h"
#include "support/uilibrary/EmbeddedUIHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace testsupport;
using ::testing::Contains;
using ::testing::StartsWith;

namespace {

// Installs a real package with the minimal UI program in charge, once for each bitness, and judges
// the run by the log the program leaves. The program is copied into a resource folder and started
// by EmbeddedUIHost::Initialize; the installer's messages then reach it through this callback,
// whose context pointer is the host. LogLines reads the log once Shutdown has ended the session.
INT CALLBACK ForwardToProxy(LPVOID host, UINT type, MSIHANDLE record) {
    return static_cast<const EmbeddedUIHost*>(host)->Message(type, record);
}

// The program's log, read as 7-bit text (it is written in UTF-8).
std::vector<std::string> LogLines(const std::wstring& path) {
    std::vector<std::string> lines;
    std::ifstream file(path.c_str());
    for (std::string line; std::getline(file, line);) {
        // Removes the carriage return of a Windows line end, which would make whole-line
        // comparisons fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // These three bytes are the UTF-8 byte order mark; left in place, they would become part
        // of the line's text.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        lines.push_back(line);
    }
    return lines;
}

TEST(MinimalProgram, ReadsTheInstallationAndEveryMessageWithItsText) {
    for (const wchar_t* build : {L"MinimalUIProgram.exe", L"MinimalUIProgram64.exe"}) {
        SCOPED_TRACE(std::string(build, build + wcslen(build)));
        if (GetFileAttributesW((BinaryFolder() + build).c_str()) == INVALID_FILE_ATTRIBUTES) {
            // Fails the test but goes on, so that a missing build does not keep the other one from
            // being tried.
            ADD_FAILURE() << "not built";
            continue;
        }
        TempFolder work;
        const std::wstring packagePath = WriteInstallablePackage(work.Path(), L"Minimal.msi", PatternBytes(100));
        TempFolder resources;
        // Both builds get the same file name, each in a fresh folder, so the log read below
        // belongs to this round.
        ASSERT_TRUE(CopyFileW((BinaryFolder() + build).c_str(), (resources.Path() + L"CorvelUI.exe").c_str(), FALSE));
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        MSIHANDLE opened = 0;
        ASSERT_EQ(0u, MsiOpenPackageW(packagePath.c_str(), &opened));
        Package package(packagePath, opened);
        MsiSetPropertyW(package.Handle(), L"CLIENTPROCESSID", UniqueClientProcessId().c_str());
        const std::wstring target = work.Path() + L"Installed\\";
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ASSERT_EQ(0u, package.Action(action));
        ASSERT_EQ(0u, MsiSetTargetPathW(package.Handle(), L"TARGETDIR", target.c_str()));

        const EmbeddedUIHost host(resources.Path());
        DWORD level = 5;
        EXPECT_EQ(0u, host.Initialize(package.Handle(), resources.Path().c_str(), &level));
        // The level is both input and output: it goes in as 5, the full UI, and comes back as 2,
        // no UI from the installer itself.
        EXPECT_EQ(2u, level);
        // Checked before INSTALL, so the program must have set the property by the time Initialize
        // returns.
        EXPECT_EQ(L"1", PropertyOf(package.Handle(), L"MINIMALUI_RAN"));
        MsiSetExternalUIRecord(ForwardToProxy, 0xFFFFFFFF, const_cast<EmbeddedUIHost*>(&host), nullptr);
        EXPECT_EQ(0u, MsiDoActionW(package.Handle(), L"INSTALL"));
        // The installer must stop calling before the host shuts down, as the callback uses the
        // host.
        MsiSetExternalUIRecord(nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(0u, host.Shutdown());

        const std::vector<std::string> log = LogLines(resources.Path() + L"CorvelUI.log");
        // A plain string must equal a whole log line; StartsWith is used where the rest of the
        // line varies.
        EXPECT_THAT(log, Contains("product Proxy test package"));
        EXPECT_THAT(log, Contains("feature Complete"));
        EXPECT_THAT(log, Contains("message 14: PrepareDlg"));
        EXPECT_THAT(log, Contains(StartsWith("message 8: Action ")));
        EXPECT_THAT(log, Contains(StartsWith("message 10: ")));
        // Nothing may be logged after the shutdown, so this has to be the last line.
        EXPECT_EQ(log.back(), "shutdown");
    }
}

}  // namespace
