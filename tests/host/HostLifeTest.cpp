// A registered product through the host, the proxy and the scripted UI
// program on each path of its life: repaired and removed by package and by
// product code, refused when it is not installed (1605) or when another build
// of it is (1638), and the UI program killed during a repair and a removal.
// Wine resolves TARGETDIR afresh on every run, so each run names it.

#include "host/HostProcess.h"
#include "host/HostTestPackage.h"
#include "host/HostText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hosttest;
using namespace testsupport;
using ::testing::HasSubstr;

namespace {

// The product with the proxy and the test UI program as its embedded UI.
struct Product {
    HostTestPackage package;
    std::wstring path;

    explicit Product(const std::string& scenario = "handshake 0 5\n", const ProductIdentity& identity = {}) {
        package.Registered(identity).ProxyWithTestProgram(scenario);
        path = package.Write();
    }
    std::wstring Log() const { return package.Temp() + L"..\\host.log"; }
    // The action's switch on target, with the log and TARGETDIR.
    HostRun Run(const std::wstring& action, const std::wstring& target, std::vector<std::wstring> extra = {}) const {
        std::vector<std::wstring> arguments = {action, target, L"/l", Log(), package.TargetDirArgument()[0]};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunHost(arguments, package.Temp());
    }
    void Install(std::vector<std::wstring> extra = {}) const {
        const HostRun run = Run(L"/i", path, std::move(extra));
        ASSERT_EQ(run.exitCode, 0u) << run.errors << FileText(Log());
        ASSERT_TRUE(package.ProductInstalled());
        ASSERT_TRUE(package.FileInstalled());
    }
    void RemoveInstalledFile() const { ASSERT_TRUE(::DeleteFileW((package.Target() + L"readme.txt").c_str())); }
};

struct LifeCase {
    const char* name;
    const wchar_t* action;
    bool byProductCode;
    bool installedAfter;
    const char* path;  // the path's name in what the host tells
};

void PrintTo(const LifeCase& value, std::ostream* out) { *out << value.name; }

class HostLifeTest : public ::testing::TestWithParam<LifeCase> {};

TEST_P(HostLifeTest, RepairsOrRemovesThroughTheEmbeddedUI) {
    const LifeCase& c = GetParam();
    Product product;
    product.Install();
    product.RemoveInstalledFile();
    const std::wstring target = c.byProductCode ? product.package.Identity().productCode : product.path;

    const HostRun run = product.Run(c.action, target);

    const std::string log = FileText(product.Log());
    EXPECT_EQ(run.exitCode, 0u) << run.errors << log;
    EXPECT_EQ(product.package.ProductInstalled(), c.installedAfter);
    EXPECT_EQ(product.package.FileInstalled(), c.installedAfter) << log;
    // The package that ran, with its version, and the summary.
    const std::string told = std::string(c.path) + ": " +
                             (c.byProductCode ? "the installer's cached package " : "package " + Narrow(product.path));
    EXPECT_THAT(run.output, HasSubstr(told));
    EXPECT_THAT(run.output, HasSubstr("ProductVersion 1.0.0"));
    EXPECT_THAT(run.output, HasSubstr("EmbeddedUIHost: " + std::string(c.path) +
                                      ", embedded UI EmbeddedUIProxy.dll, exit code 0"));
    EXPECT_THAT(log, HasSubstr(told));
    EXPECT_TRUE(product.package.TempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostLifeTest,
                         ::testing::Values(LifeCase{"RepairByPackage", L"/f", false, true, "repair"},
                                           LifeCase{"RepairByProductCode", L"/fomus", true, true, "repair"},
                                           LifeCase{"RemoveByPackage", L"/x", false, false, "remove"},
                                           LifeCase{"RemoveByProductCode", L"/x", true, false, "remove"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::wstring> words;  // before the package or product code; empty: none
    bool byProductCode;
    DWORD exitCode;
    const char* told;
};

void PrintTo(const RefusedCase& value, std::ostream* out) { *out << value.name; }

class HostLifeRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// Nothing is installed, and nothing changes.
TEST_P(HostLifeRefusedTest, EndsWithItsExitCodeAndChangesNothing) {
    const RefusedCase& c = GetParam();
    Product product;
    std::vector<std::wstring> arguments = c.words;
    if (!arguments.empty()) arguments.push_back(c.byProductCode ? product.package.Identity().productCode : product.path);
    arguments.insert(arguments.end(), {L"/l", product.Log(), product.package.TargetDirArgument()[0]});

    const HostRun run = RunHost(arguments, product.package.Temp());

    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr(c.told));
    EXPECT_THAT(run.output, HasSubstr("exit code " + std::to_string(c.exitCode)));
    EXPECT_FALSE(product.package.ProductInstalled());
    EXPECT_FALSE(product.package.FileInstalled());
    EXPECT_TRUE(product.package.TempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostLifeRefusedTest,
    ::testing::Values(RefusedCase{"RemovePackageNotInstalled", {L"/x"}, false, 1605, "is not installed"},
                      RefusedCase{"RemoveProductNotInstalled", {L"/x"}, true, 1605, "is not installed"},
                      RefusedCase{"RepairPackageNotInstalled", {L"/f"}, false, 1605, "is not installed"},
                      RefusedCase{"RepairProductNotInstalled", {L"/fa"}, true, 1605, "is not installed"},
                      RefusedCase{"UnknownRepairLetter", {L"/fz"}, false, 1639, "unknown repair letter in /fz"},
                      RefusedCase{"TwoActions", {L"/f", L"x.msi", L"/x"}, false, 1639, "more than one action"},
                      RefusedCase{"NotAProductCode", {L"/x", L"{not-a-guid}", L"/i"}, false, 1639,
                                  "not a product code"},
                      RefusedCase{"NoAction", {}, false, 1639, "no package given"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostLife, RemoveWithoutArgumentIsABadCommandLine) {
    const TempFolder temp;
    const HostRun run = RunHost({L"/x"}, temp.Path());
    EXPECT_EQ(run.exitCode, 1639u);
    EXPECT_THAT(run.errors, HasSubstr("/x needs a package or a product code"));
}

// The installed package again is a maintenance run, told apart from a first
// installation; a rebuilt package with the same ProductCode is refused with
// 1638 (Wine's installer refuses to open it as well), and the installed build stays.
TEST(HostLife, InstalledAgainIsMaintenanceAndAnotherBuildIs1638) {
    Product product;
    product.Install();
    const HostRun again = product.Run(L"/i", product.path);
    EXPECT_EQ(again.exitCode, 0u) << again.errors;
    EXPECT_THAT(again.output, HasSubstr("change/maintenance: package " + Narrow(product.path)));
    EXPECT_THAT(again.output, HasSubstr("EmbeddedUIHost: change/maintenance, embedded UI EmbeddedUIProxy.dll"));

    ProductIdentity rebuiltIdentity = product.package.Identity();
    rebuiltIdentity.version = L"1.0.1";
    HostTestPackage rebuilt;
    rebuilt.Registered(rebuiltIdentity);
    const HostRun run = RunHost({L"/i", rebuilt.Write(), product.package.TargetDirArgument()[0]}, rebuilt.Temp());
    EXPECT_EQ(run.exitCode, 1638u) << run.errors;
    EXPECT_THAT(run.errors, HasSubstr("another version of this product is installed"));
    EXPECT_THAT(run.errors, HasSubstr("ProductVersion 1.0.0"));
    EXPECT_THAT(run.errors, HasSubstr("ProductVersion 1.0.1"));
    EXPECT_TRUE(product.package.ProductInstalled());
    EXPECT_TRUE(product.package.FileInstalled());
}

// What the UI program was given on each path: Add/Remove Programs' three
// buttons on the installed product, and the command line's /q modifiers and
// LIMITUI on a first installation. The program writes down its initialize
// call where the test reads it after the run.
struct GivenCase {
    const char* name;
    std::vector<std::wstring> words;  // before the target
    bool installedBefore;             // the target is then the product code
    bool installedAfter;
    const char* given;                // the program's line
    std::vector<std::wstring> extra = {};
};

void PrintTo(const GivenCase& value, std::ostream* out) { *out << value.name; }

class HostUIProgramGivenTest : public ::testing::TestWithParam<GivenCase> {};

TEST_P(HostUIProgramGivenTest, ProgramSeesTheLevelAndFlagsOfItsPath) {
    const GivenCase& c = GetParam();
    // Level none answered: the program takes every message at any level it is given.
    Product product("handshake 0 2\n");
    if (c.installedBefore) {
        product.Install({L"/qn"});
        // The repair must bring it back.
        if (c.words[0] == L"/arprepair") product.RemoveInstalledFile();
    }
    const std::wstring levels = product.package.Temp() + L"..\\levels.txt";
    ASSERT_TRUE(SetEnvironmentVariableW(L"PROXYTEST_UIPROGRAM_LEVELS", levels.c_str()));
    std::vector<std::wstring> words = c.words;
    words.push_back(c.installedBefore ? product.package.Identity().productCode : product.path);
    const HostRun run = product.Run(words[0], words[1], c.extra);
    SetEnvironmentVariableW(L"PROXYTEST_UIPROGRAM_LEVELS", nullptr);

    const std::string log = FileText(product.Log());
    EXPECT_EQ(run.exitCode, 0u) << run.errors << log;
    EXPECT_EQ(FileText(levels), std::string(c.given) + "\n") << log;
    EXPECT_EQ(product.package.ProductInstalled(), c.installedAfter);
    EXPECT_EQ(product.package.FileInstalled(), c.installedAfter) << log;
    if (c.words[0].rfind(L"/arp", 0) == 0) EXPECT_THAT(log, HasSubstr(", from Add/Remove Programs"));
    EXPECT_TRUE(product.package.TempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostUIProgramGivenTest,
    ::testing::Values(
        GivenCase{"AddRemoveChange", {L"/arpchange"}, true, true, "initialize-level 5 flags 0 limitui 0"},
        GivenCase{"AddRemoveRepair", {L"/arprepair"}, true, true, "initialize-level 3 flags 0 limitui 0"},
        GivenCase{"AddRemoveRemove", {L"/arpremove"}, true, false, "initialize-level 3 flags 0 limitui 0"},
        GivenCase{"NoCancel", {L"/i"}, false, true, "initialize-level 3 flags 32 limitui 0", {L"/qb!"}},
        GivenCase{"EndBox", {L"/i"}, false, true, "initialize-level 3 flags 128 limitui 0", {L"/qb+"}},
        GivenCase{"ProgressOnly", {L"/i"}, false, true, "initialize-level 3 flags 64 limitui 0", {L"/qb-"}},
        GivenCase{"EndBoxNoCancel", {L"/i"}, false, true, "initialize-level 3 flags 160 limitui 0", {L"/qb+!"}},
        GivenCase{"ProgressOnlyNoCancel", {L"/i"}, false, true, "initialize-level 3 flags 96 limitui 0",
                  {L"/qb-!"}},
        GivenCase{"LimitUI", {L"/i"}, false, true, "initialize-level 3 flags 0 limitui 1", {L"LIMITUI=1"}},
        GivenCase{"LimitUIReduced", {L"/i"}, false, true, "initialize-level 3 flags 0 limitui 1",
                  {L"/qr", L"LIMITUI=1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The UI program ends on its third message call while the product is
// repaired or removed. The host ends (RunHost's guard bounds the wait), the
// proxy's log in the host's log says that the program went, and the
// registration matches the files that are there.
struct KilledCase {
    const char* name;
    const wchar_t* action;
};

void PrintTo(const KilledCase& value, std::ostream* out) { *out << value.name; }

class HostLifeKilledTest : public ::testing::TestWithParam<KilledCase> {};

TEST_P(HostLifeKilledTest, HostEndsAndRegistrationMatchesTheFiles) {
    Product product("handshake 0 5\ndie-on-message 3\n");
    // Installed without its UI, so that the program first runs in the maintenance.
    product.Install({L"/qn"});
    product.RemoveInstalledFile();

    const HostRun run = product.Run(GetParam().action, product.package.Identity().productCode);

    const std::string log = FileText(product.Log());
    EXPECT_THAT(log, HasSubstr("cannot be read (the program closed its pipe or ended)"));
    EXPECT_THAT(run.output, HasSubstr("exit code " + std::to_string(run.exitCode)));
    EXPECT_EQ(product.package.ProductInstalled(), product.package.FileInstalled()) << run.output << log;
    EXPECT_TRUE(product.package.TempIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostLifeKilledTest,
                         ::testing::Values(KilledCase{"DuringRepair", L"/f"}, KilledCase{"DuringRemoval", L"/x"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
