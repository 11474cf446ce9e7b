// The package's launch conditions as the wizard reads and judges them.

#include "LaunchConditions.h"

#include <gtest/gtest.h>

namespace {

using uikit::Condition;

TEST(LaunchConditions, OnlyATrueConditionLetsTheInstallationBegin) {
    EXPECT_TRUE(wizard::LetsInstall(Condition::True));
    EXPECT_FALSE(wizard::LetsInstall(Condition::False));
    EXPECT_FALSE(wizard::LetsInstall(Condition::Error)) << "a condition the installer cannot read stops it too";
    EXPECT_FALSE(wizard::LetsInstall(Condition::None)) << "as the installer's action judges an empty one";
}

TEST(LaunchConditions, EachWholeRowIsACondition) {
    // What wixl's MajorUpgrade writes, a second row, and a row cut short.
    const std::vector<wizard::LaunchCondition> conditions = wizard::ReadLaunchConditionRows({
        {L"NOT WIX_DOWNGRADE_DETECTED", L"A newer version of [ProductName] is already installed."},
        {L"VersionNT >= 601", L"This product needs a newer Windows."},
        {L"Privileged"},
    });
    ASSERT_EQ(2u, conditions.size());
    EXPECT_EQ(L"NOT WIX_DOWNGRADE_DETECTED", conditions[0].condition);
    EXPECT_EQ(L"A newer version of [ProductName] is already installed.", conditions[0].description);
    EXPECT_EQ(L"VersionNT >= 601", conditions[1].condition);
}

}  // namespace
