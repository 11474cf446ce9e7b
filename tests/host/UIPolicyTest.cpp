// Whether a package's embedded UI is used, from the UI level, the DLL row's
// Attributes, the package's MSIDISABLEEEUI and the machine policy; and when
// the host prints a line per shown message.

#include "host/HostText.h"
#include "host/UIPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace host;
using namespace hosttest;

namespace {

struct PolicyCase {
    const char* name;
    UILevel level;
    int attributes;
    const char* disableProperty;
    std::optional<std::uint32_t> machinePolicy;
    const char* notUsedBecause;  // null: the embedded UI is used
};

void PrintTo(const PolicyCase& value, std::ostream* out) { *out << value.name; }

class UIPolicyTable : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(UIPolicyTable, UsedOrToldWhyNot) {
    const PolicyCase& policy = GetParam();
    const UIDecision decision = DecideEmbeddedUI(
        policy.level, policy.attributes, UIPolicySettings{proxy::Widen(policy.disableProperty), policy.machinePolicy});
    EXPECT_EQ(decision.useEmbeddedUI, policy.notUsedBecause == nullptr);
    if (policy.notUsedBecause) {
        EXPECT_TRUE(Mentions(decision.reason, policy.notUsedBecause)) << Narrow(decision.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UIPolicyTable,
    ::testing::Values(
        PolicyCase{"Full", UILevel::Full, 1, "", std::nullopt, nullptr},
        PolicyCase{"Reduced", UILevel::Reduced, 1, "", std::nullopt, nullptr},
        PolicyCase{"BasicWithTheBasicBit", UILevel::Basic, 3, "", std::nullopt, nullptr},
        PolicyCase{"BasicWithoutTheBasicBit", UILevel::Basic, 1, "", std::nullopt, "Attributes bit 2"},
        PolicyCase{"NoUI", UILevel::None, 3, "", std::nullopt, "none"},
        // The level is told first: it is what the person chose.
        PolicyCase{"NoUIAndDisabled", UILevel::None, 3, "1", 1u, "none"},
        PolicyCase{"DisabledByProperty", UILevel::Full, 3, "1", std::nullopt, "MSIDISABLEEEUI"},
        PolicyCase{"PropertyZeroDisablesNothing", UILevel::Full, 3, "0", std::nullopt, nullptr},
        PolicyCase{"PropertyOtherThanOneDisablesNothing", UILevel::Full, 3, "yes", std::nullopt, nullptr},
        PolicyCase{"DisabledByMachinePolicy", UILevel::Reduced, 1, "", 1u, "machine policy"},
        PolicyCase{"MachinePolicyZero", UILevel::Full, 1, "", 0u, nullptr},
        PolicyCase{"MachinePolicyOtherThanOne", UILevel::Full, 1, "", 2u, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// LIMITUI set to anything limits full and reduced UI to basic; basic and none stay.
TEST(UIPolicy, LimitUIMakesTheLevelBasic) {
    struct Case {
        UILevel given;
        const char* limitUI;
        UILevel expected;
    };
    for (const Case& c : {Case{UILevel::Full, "1", UILevel::Basic}, Case{UILevel::Reduced, "1", UILevel::Basic},
                          Case{UILevel::Basic, "1", UILevel::Basic}, Case{UILevel::None, "1", UILevel::None},
                          Case{UILevel::Full, "yes", UILevel::Basic}, Case{UILevel::Full, "", UILevel::Full},
                          Case{UILevel::Reduced, "", UILevel::Reduced}}) {
        UIPolicySettings settings;
        settings.limitUI = proxy::Widen(c.limitUI);
        EXPECT_EQ(LimitedUILevel(c.given, settings), c.expected)
            << static_cast<int>(c.given) << " LIMITUI=" << c.limitUI;
    }
}

TEST(UIPolicy, LinesArePrintedAtBasicLevelWhateverFlagsComeWithIt) {
    for (const std::uint32_t level : {0x3u, 0x23u, 0x43u, 0x83u, 0x103u})
        EXPECT_TRUE(PrintsBasicUILines(level)) << std::hex << level;
    for (const std::uint32_t level : {0x2u, 0x4u, 0x5u, 0x7u, 0x40u, 0x0u})
        EXPECT_FALSE(PrintsBasicUILines(level)) << std::hex << level;
}

// InitializeEmbeddedUI's answers: a UI level (with its flags) means the
// embedded UI did not take over; success, cancel, failure and other numbers are not levels.
TEST(UIPolicy, OnlyAUILevelAnswerIsALevel) {
    for (const std::uint32_t level : {2u, 3u, 4u, 5u, 0x25u, 0x43u, 0x85u, 0x104u, 0x202u})
        EXPECT_EQ(UILevelAnswer(level), level) << std::hex << level;
    for (const std::uint32_t other : {0u, 1u, 6u, 7u, 0x40u, 1602u, 1603u, 1627u, 0x405u, 0xFFFFFFFFu})
        EXPECT_FALSE(UILevelAnswer(other)) << std::hex << other;
}

}  // namespace
