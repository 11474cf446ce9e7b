// The two phases through the host: what a UI chooses in the UI phase (the
// test UI library plays it: costs the package, switches features, sets
// properties) is what the hand-off line says and what the execution, in a
// session of its own, does: the files, the registry and the installer's own
// feature registration afterwards.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "host/HostText.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <msi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace hosttest;
using namespace testsupport;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr wchar_t kDllName[] = L"PackageUI.dll";
constexpr char kCosting[] = "do=CostInitialize;do=FileCost;do=CostFinalize;";

struct HandOffCase {
    const char* name;
    bool installedFirst;       // installed with /qn before the run
    bool readmeDeletedFirst;   // and its readme.txt deleted
    const char* steps;         // what the UI does in the UI phase (the test library's steps)
    std::vector<std::wstring> arguments;  // beyond /i, the package, the log and TARGETDIR
    std::vector<const char*> handedOn;    // parts of the hand-off line
    std::vector<const char*> notHandedOn;
    std::map<std::wstring, bool> files;   // installed afterwards
    std::map<std::wstring, int> features;  // the installer's registration afterwards
    std::optional<std::wstring> color;     // the registry value of [HOSTTEST_COLOR]
    std::optional<std::wstring> privateColor;  // of [HostTestColor]
    std::optional<std::wstring> secure;    // of [HOSTTEST_SECURE]
    const char* logged = "";
};

void PrintTo(const HandOffCase& value, std::ostream* out) { *out << value.name; }

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The product with three features: Complete and Extra on by default, Desktop
// (level 2, above INSTALLLEVEL 1) off.
struct Product {
    UILibraryRecorder recorder;
    HostTestPackage package;
    std::wstring path;

    Product() {
        package.Registered({})
            .Feature(L"Desktop", L"desktop.txt", 2)
            .Feature(L"Extra", L"extra.txt")
            .Property(L"SecureCustomProperties", L"HOSTTEST_SECURE")
            .RegistryValue(L"Color", L"[HOSTTEST_COLOR]")
            .RegistryValue(L"PrivateColor", L"[HostTestColor]")
            .RegistryValue(L"Secure", L"[HOSTTEST_SECURE]")
            .EmbeddedUI({L"PackageUI", kDllName, 3, std::nullopt, BuiltFile(kUILibrary)});
        path = package.Write();
    }
    ~Product() { SetEnvironmentVariableW((std::wstring(L"PROXYTEST_UILIB_") + kDllName).c_str(), nullptr); }
    std::wstring Log() const { return package.Temp() + L"..\\host.log"; }
    HostRun Run(const std::string& steps, std::vector<std::wstring> extra) const {
        SetEnvironmentVariableW((std::wstring(L"PROXYTEST_UILIB_") + kDllName).c_str(), Wide(steps).c_str());
        std::vector<std::wstring> arguments = {L"/i", path, L"/l", Log(), package.TargetDirArgument()[0]};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunHost(arguments, package.Temp());
    }
};

class HostHandOffTest : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(HostHandOffTest, TheExecutionDoesWhatTheUIPhaseChose) {
    const HandOffCase& c = GetParam();
    Product product;
    if (c.installedFirst) {
        const HostRun first = product.Run("", {L"/qn"});
        ASSERT_EQ(first.exitCode, 0u) << first.errors << FileText(product.Log());
        ASSERT_TRUE(product.package.FileInstalled(L"extra.txt"));
        DeleteFileW(product.Log().c_str());
    }
    if (c.readmeDeletedFirst) ASSERT_TRUE(DeleteFileW((product.package.Target() + L"readme.txt").c_str()));

    const HostRun run = product.Run(c.steps, c.arguments);

    const std::string log = FileText(product.Log());
    ASSERT_EQ(run.exitCode, 0u) << run.errors << log;
    // The phases in order, each named, the hand-off once on the console and in the log.
    const std::size_t ui = log.find("UI phase: InitializeEmbeddedUI("), closed = log.find("UI phase: session closed"),
                      handOff = log.find("hand-off: Switching to server:"), execution = log.find("execution: opened");
    ASSERT_NE(handOff, std::string::npos) << log;
    EXPECT_TRUE(ui < closed && closed < handOff && handOff < execution) << log;
    // Closing the UI phase's session sent the DLL nothing: its first message is the execution's.
    EXPECT_GT(log.find("EmbeddedUIHandler("), execution) << log;
    const std::string line = log.substr(handOff, log.find('\n', handOff) - handOff);
    EXPECT_THAT(run.output, HasSubstr(line.substr(0, line.size() - 1)));
    for (const char* part : c.handedOn) EXPECT_THAT(line, HasSubstr(part));
    for (const char* part : c.notHandedOn) EXPECT_THAT(line, Not(HasSubstr(part)));
    EXPECT_THAT(log, HasSubstr(c.logged));
    // Every step the UI took was accepted: its choices were made in a live session.
    for (const auto& call : product.recorder.Calls())
        if (call.event == L"step") EXPECT_EQ(call.Field(L"answer"), L"0") << Narrow(call.Summary()) << log;

    for (const auto& [file, installed] : c.files)
        EXPECT_EQ(product.package.FileInstalled(file), installed) << Narrow(file) << "\n" << log;
    for (const auto& [feature, state] : c.features)
        EXPECT_EQ(product.package.FeatureState(feature), state) << Narrow(feature) << "\n" << log;
    if (c.color) EXPECT_EQ(product.package.InstalledRegistryValue(L"Color"), *c.color) << log;
    if (c.privateColor) EXPECT_EQ(product.package.InstalledRegistryValue(L"PrivateColor"), *c.privateColor) << log;
    if (c.secure) EXPECT_EQ(product.package.InstalledRegistryValue(L"Secure"), *c.secure) << log;
}

const std::string kSwitchOnOff = std::string(kCosting) + "feature=Desktop:3;feature=Extra:2";
const std::string kEveryFeatureOff = std::string(kCosting) + "feature=Complete:2;feature=Extra:2";

INSTANTIATE_TEST_SUITE_P(
    Choices, HostHandOffTest,
    ::testing::Values(
        HandOffCase{"FirstInstallOneSwitchedOnOneOff", false, false, kSwitchOnOff.c_str(), {},
                    {"ADDLOCAL=\"Complete,Desktop\""}, {"REMOVE=", "Extra"},
                    {{L"readme.txt", true}, {L"desktop.txt", true}, {L"extra.txt", false}},
                    {{L"Complete", INSTALLSTATE_LOCAL}, {L"Desktop", INSTALLSTATE_LOCAL}, {L"Extra", INSTALLSTATE_ABSENT}},
                    {}, {}, {}, "the feature lists are the UI phase's feature states"},
        HandOffCase{"ChangeSwitchesOneOnAndOneOff", true, false, kSwitchOnOff.c_str(), {},
                    {"ADDLOCAL=\"Desktop\"", "REMOVE=\"Extra\""}, {"Complete"},
                    {{L"readme.txt", true}, {L"desktop.txt", true}, {L"extra.txt", false}},
                    {{L"Complete", INSTALLSTATE_LOCAL}, {L"Desktop", INSTALLSTATE_LOCAL}, {L"Extra", INSTALLSTATE_ABSENT}}},
        HandOffCase{"EveryFeatureOffRemovesTheProduct", true, false, kEveryFeatureOff.c_str(), {},
                    {"REMOVE=\"ALL\""}, {"ADDLOCAL"},
                    {{L"readme.txt", false}, {L"desktop.txt", false}, {L"extra.txt", false}},
                    {{L"Complete", INSTALLSTATE_UNKNOWN}, {L"Extra", INSTALLSTATE_UNKNOWN}}},
        HandOffCase{"ARepairChosenByTheUI", true, true, "set=REINSTALL:ALL;set=REINSTALLMODE:omus", {},
                    {"REINSTALL=\"ALL\"", "REINSTALLMODE=\"omus\""}, {"ADDLOCAL", "REMOVE"},
                    {{L"readme.txt", true}, {L"extra.txt", true}, {L"desktop.txt", false}},
                    {{L"Complete", INSTALLSTATE_LOCAL}, {L"Extra", INSTALLSTATE_LOCAL}}},
        HandOffCase{"APublicPropertyChangedByTheUIGoesOn", false, false, "set=HOSTTEST_COLOR:blue", {},
                    {"HOSTTEST_COLOR=\"blue\""}, {"ADDLOCAL"}, {{L"readme.txt", true}, {L"extra.txt", true}},
                    {{L"Complete", INSTALLSTATE_LOCAL}}, L"blue"},
        HandOffCase{"APrivatePropertyStaysInTheUIPhase", false, false, "set=HostTestColor:blue", {}, {},
                    {"HostTestColor"}, {{L"readme.txt", true}}, {}, {}, L""},
        HandOffCase{"AnElevatedInstallationTakesOnlySecureAndRestrictedOnes", false, false,
                    "set=HOSTTEST_COLOR:blue;set=HOSTTEST_SECURE:yes;set=USERNAME:Ann",
                    {L"ALLUSERS=1", L"/unprivileged"},
                    {"ALLUSERS=\"1\"", "HOSTTEST_SECURE=\"yes\"", "USERNAME=\"Ann\""}, {"HOSTTEST_COLOR"},
                    {{L"readme.txt", true}}, {}, L"", {}, L"yes",
                    "left out, as an installation elevated for a user without administrator rights takes only "
                    "restricted-public properties and those in SecureCustomProperties: HOSTTEST_COLOR"}),
    [](const ::testing::TestParamInfo<HandOffCase>& info) { return std::string(info.param.name); });

// A UI that costs nothing (the default: nothing of the UI sequence runs
// first) has no feature states to hand on: its installation is the
// package's defaults, and the execution costs for itself.
TEST(HostHandOff, WithoutCostingNothingIsDerivedAndTheDefaultsInstall) {
    Product product;
    const HostRun run = product.Run("feature=Desktop:3", {});
    const std::string log = FileText(product.Log());
    ASSERT_EQ(run.exitCode, 0u) << run.errors << log;
    EXPECT_THAT(log, Not(HasSubstr("MsiDoActionW(CostInitialize)")));
    EXPECT_THAT(log, HasSubstr("hand-off: Switching to server: TARGETDIR="));
    EXPECT_THAT(log, Not(HasSubstr("ADDLOCAL")));
    EXPECT_TRUE(product.package.FileInstalled(L"extra.txt"));
    EXPECT_FALSE(product.package.FileInstalled(L"desktop.txt"));
}

}  // namespace
