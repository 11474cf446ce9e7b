// Which path a run takes, from the command line, the package's file and what
// the installer has registered: the path's name for the summary, or 1605
// (the product is not installed) and 1638 (another build of it is).

#include "host/HostText.h"
#include "host/RunPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace host;
using namespace hosttest;
using proxy::Widen;

namespace {

// Runs DecideRunPath over a table of situations: the action, a package or a product code as
// target, the registered identity and the versions of related products. The identities share one
// product code, so a row's outcome turns on the package code and version of what is installed.
// Each row expects either a path, checked together with its name, or a refusal, checked by exit
// code and reason. The test body turns a row into the options, the package identity and the
// installed products that the decision takes.
const PackageIdentity kPackage{Widen("{11111111-1111-1111-1111-111111111111}"), Widen("1.0.0"),
                               Widen("{AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA}")};
// The same build as the registration holds it (package codes compare without case).
const PackageIdentity kSameBuild{kPackage.productCode, kPackage.productVersion,
                                 Widen("{aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa}")};
// Same product code, but another version and package code. With this one registered, installing,
// repairing and removing from the package are all refused with ProductVersion.
const PackageIdentity kOtherBuild{kPackage.productCode, Widen("1.0.1"), Widen("{BBBBBBBB-BBBB-BBBB-BBBB-BBBBBBBBBBBB}")};

struct PathCase {
    const char* name;
    HostAction action;
    // True makes the product code the target and passes no package identity; false makes the
    // target "a.msi" and passes kPackage.
    bool byProductCode;
    // Nothing means that the product itself is not registered, whatever relatedVersions holds.
    std::optional<PackageIdentity> installed;
    std::vector<std::string> relatedVersions;
    std::optional<RunPath> path;       // nothing: refused
    // Must be set in every row without a path: the test dereferences it there, and dereferencing
    // an empty optional is undefined.
    std::optional<ExitCode> refusal;
    // Compared as a whole with the path's name, but only searched for inside a refusal's reason.
    const char* told;                  // what the path's name or the reason says
};

void PrintTo(const PathCase& value, std::ostream* out) { *out << value.name; }

class RunPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RunPathTest, DecidesThePathOrRefuses) {
    const PathCase& c = GetParam();
    HostOptions options;
    options.action = c.action;
    options.byProductCode = c.byProductCode;
    options.target = c.byProductCode ? kPackage.productCode : Widen("a.msi");
    // The related versions start empty and are filled from the row's narrow strings on the next
    // line.
    InstalledProducts installed{c.installed, {}};
    for (const auto& version : c.relatedVersions) installed.relatedVersions.push_back(Widen(version));
    // A product code alone brings no package to compare with, so the decision then rests on the
    // registration only. That is how "ProductCodeOfAnInstalledProduct" becomes maintenance without
    // a package code match.
    const std::optional<PackageIdentity> given = c.byProductCode ? std::nullopt : std::optional(kPackage);

    const Result<RunPath> decided = DecideRunPath(options, given, installed);
    if (c.path) {
        // Must stop on a refusal, since the next lines dereference the result; the reason is
        // printed to show why.
        ASSERT_TRUE(decided) << Narrow(decided.error().reason);
        EXPECT_EQ(*decided, *c.path);
        EXPECT_EQ(Narrow(RunPathName(*decided)), c.told);
        return;
    }
    ASSERT_FALSE(decided);
    EXPECT_EQ(decided.error().code, *c.refusal);
    EXPECT_TRUE(Mentions(decided.error().reason, c.told)) << Narrow(decided.error().reason);
    // Required of each refusal in the table, whichever code it carries.
    EXPECT_TRUE(Mentions(decided.error().reason, "nothing was changed")) << Narrow(decided.error().reason);
}

// Two rows show what decides an install from a package: with nothing registered and "0.9.0"
// related, the path is Upgrade; with kSameBuild registered and nothing related, it is Maintenance.
// A product code that is not registered is refused even for an install, as there is no package to
// install from.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunPathTest,
    ::testing::Values(
        PathCase{"FirstInstall", HostAction::Install, false, std::nullopt, {}, RunPath::Install, std::nullopt, "install"},
        PathCase{"UpgradeOfAnotherProductOfTheUpgradeCode", HostAction::Install, false, std::nullopt, {"0.9.0"},
                 RunPath::Upgrade, std::nullopt, "upgrade"},
        PathCase{"InstallOfTheInstalledBuildIsMaintenance", HostAction::Install, false, kSameBuild, {},
                 RunPath::Maintenance, std::nullopt, "change/maintenance"},
        PathCase{"ProductCodeOfAnInstalledProduct", HostAction::Install, true, kPackage, {}, RunPath::Maintenance,
                 std::nullopt, "change/maintenance"},
        PathCase{"RepairByPackage", HostAction::Repair, false, kSameBuild, {}, RunPath::Repair, std::nullopt, "repair"},
        PathCase{"RepairByProductCode", HostAction::Repair, true, kPackage, {}, RunPath::Repair, std::nullopt, "repair"},
        PathCase{"RemoveByPackage", HostAction::Remove, false, kSameBuild, {}, RunPath::Remove, std::nullopt, "remove"},
        PathCase{"RemoveByProductCode", HostAction::Remove, true, kPackage, {}, RunPath::Remove, std::nullopt, "remove"},
        PathCase{"RemoveNotInstalled", HostAction::Remove, false, std::nullopt, {}, std::nullopt,
                 ExitCode::UnknownProduct, "is not installed"},
        PathCase{"RepairNotInstalledByProductCode", HostAction::Repair, true, std::nullopt, {}, std::nullopt,
                 ExitCode::UnknownProduct, "{11111111-1111-1111-1111-111111111111} is not installed"},
        PathCase{"InstallByProductCodeNotInstalled", HostAction::Install, true, std::nullopt, {}, std::nullopt,
                 ExitCode::UnknownProduct, "is not installed"},
        // Related products do not make a removal of a product that is not there.
        PathCase{"RemoveNotInstalledWithRelated", HostAction::Remove, false, std::nullopt, {"0.9.0"}, std::nullopt,
                 ExitCode::UnknownProduct, "is not installed"},
        PathCase{"AnotherBuildInstalled", HostAction::Install, false, kOtherBuild, {}, std::nullopt,
                 ExitCode::ProductVersion, "ProductVersion 1.0.1"},
        PathCase{"RepairFromAnotherBuild", HostAction::Repair, false, kOtherBuild, {}, std::nullopt,
                 ExitCode::ProductVersion, "another version of this product is installed"},
        PathCase{"RemoveWithAnotherBuild", HostAction::Remove, false, kOtherBuild, {}, std::nullopt,
                 ExitCode::ProductVersion, "{BBBBBBBB-BBBB-BBBB-BBBB-BBBBBBBBBBBB}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
