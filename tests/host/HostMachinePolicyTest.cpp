// The installer's machine policy that turns embedded UIs off, set in this
// machine's registry for one run of the host and removed after it.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <gtest/gtest.h>

using namespace hosttest;
using namespace testsupport;

namespace {

class MachinePolicy {
public:
    explicit MachinePolicy(DWORD value) {
        EXPECT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, kValue, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
    }
    ~MachinePolicy() { EXPECT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kKey, kValue), ERROR_SUCCESS); }
    MachinePolicy(const MachinePolicy&) = delete;
    MachinePolicy& operator=(const MachinePolicy&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Software\\Policies\\Microsoft\\Windows\\Installer";
    static constexpr wchar_t kValue[] = L"MsiDisableEmbeddedUI";
};

std::size_t Inits(const UILibraryRecorder& recorder) {
    std::size_t count = 0;
    for (const auto& call : recorder.Calls()) count += call.event == L"init";
    return count;
}

// 1 turns the embedded UI off and the installation goes on without it; any other value leaves it on.
TEST(HostMachinePolicy, OneTurnsTheEmbeddedUIOff) {
    for (const DWORD value : {1u, 0u, 2u}) {
        UILibraryRecorder recorder;
        HostTestPackage package;
        package.EmbeddedUI({L"PackageUI", L"PackageUI.dll", 3, std::nullopt, BuiltFile(kUILibrary)});
        const std::wstring path = package.Write();
        HostRun run;
        {
            const MachinePolicy policy(value);
            run = RunHost({L"/i", path, package.TargetDirArgument()[0]}, package.Temp());
        }
        EXPECT_EQ(run.exitCode, 0u) << run.errors;
        EXPECT_TRUE(package.FileInstalled()) << "policy " << value;
        EXPECT_EQ(Inits(recorder), value == 1 ? 0u : 1u) << "policy " << value;
        EXPECT_EQ(run.output.find("MsiDisableEmbeddedUI is 1") != std::string::npos, value == 1)
            << "policy " << value << ": " << run.output;
    }
}

}  // namespace
