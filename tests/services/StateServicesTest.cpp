/*
 * Checks the property, state and cost services by asking the installer the same question directly
 * and comparing the two answers. The fixture builds a package, runs the costing actions so that
 * states and costs exist, and keeps one record handle as a live handle of the wrong kind. Most
 * tests first assert what the installer itself says, so a changed fixture fails there and not in
 * the service comparison. Handles left over after a test count as a leak in TearDown.
 */
#include "services/StateServices.h"

#include "common/MsiHandleHolder.h"
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace proxy;
using namespace testsupport;

namespace {

// Direct reads with buffers larger than anything these tests store, so the
// expectations do not share the services' buffer logic.
std::wstring DirectProperty(MSIHANDLE install, const std::wstring& name, UINT& status) {
    // Zeroed so that a failed call still leaves a terminated, empty text to return.
    wchar_t value[1024] = {};
    // The size goes in as room including the terminator, so the 300-character value fits easily.
    DWORD size = 1024;
    status = MsiGetPropertyW(install, name.c_str(), value, &size);
    return value;
}

// After costing, in the installer's 512-byte units: Small costs 1, Odd 7,
// Shrinks -7 (it replaces a larger file already in the target folder), and Off
// is disabled, so it has no action and only an installed state.
class CostedPackage : public ::testing::Test {
protected:
    // The file to be replaced must exist before costing runs, because costing compares the package
    // with what is on disk.
    void SetUp() override {
        // 3684 bytes take 8 units of 512 (7 units hold 3584), and the 100-byte replacement takes
        // 1, so the feature's cost is 1 - 8 = -7.
        WriteFileBytes(target.Path() + L"shrinks.txt", PatternBytes(3684));
        package.emplace(PackageBuilder()
                            .Property(L"TARGETDIR", target.Path())
                            .Property(L"One", L"x")
                            .Property(L"Long", SampleText(300))
                            .FeatureWithComponent(L"Small", L"SmallPart")
                            .File(L"small", L"SmallPart", L"small.txt", 512)
                            .FeatureWithComponent(L"Odd", L"OddPart")
                            .File(L"odd", L"OddPart", L"odd.txt", 3584)
                            .FeatureWithComponent(L"Shrinks", L"ShrinksPart")
                            .File(L"shrinks", L"ShrinksPart", L"shrinks.txt", 100)
                            .FeatureWithComponent(L"Off", L"OffPart")
                            .File(L"off", L"OffPart", L"off.txt", 3584)
                            .FeatureLevel(L"Off", 0)
                            .Open());
        // The installer requires this order. A failed assertion leaves SetUp at once, and the test
        // body is then skipped.
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ASSERT_EQ(UINT(ERROR_SUCCESS), package->Action(action)) << action;
        // A record is a live handle, so it exercises the check of a handle's kind, which a zero
        // handle cannot do.
        record.reset(MsiCreateRecord(1));
        ASSERT_TRUE(record);
    }
    // The members outlive TearDown, so both holders are emptied by hand first; otherwise their own
    // handles would be counted as leaks below.
    void TearDown() override {
        record.reset();
        package.reset();
        // MsiCloseAllHandles returns how many handles were still open, here those that a service
        // or a test forgot.
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }
    MSIHANDLE Install() const { return package->Handle(); }

    TempFolder target;
    // Optional because the package can be built only in SetUp, after the file in the target folder
    // has been written. Declared after the folder, it is also destroyed before it.
    std::optional<Package> package;
    UniqueMsiHandle record;  // a handle of another kind
    // Entry i belongs to entry i of components; the state test walks both lists with one index.
    const std::vector<std::wstring> features{L"Small", L"Odd", L"Shrinks", L"Off"};
    const std::vector<std::wstring> components{L"SmallPart", L"OddPart", L"ShrinksPart", L"OffPart"};
};

TEST_F(CostedPackage, PropertyValuesAreWhatTheInstallerHolds) {
    // Setting an empty text leaves the property undefined for the installer, so Blank and
    // Undefined should read alike.
    ASSERT_EQ(UINT(ERROR_SUCCESS), MsiSetPropertyW(Install(), L"Blank", L""));
    const struct {
        const wchar_t* name;
        std::size_t length;
    } cases[] = {{L"Blank", 0}, {L"Undefined", 0}, {L"One", 1}, {L"Long", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UINT status = 0;
        const std::wstring expected = DirectProperty(Install(), c.name, status);
        // An undefined property is no error for the installer: it reads as an empty text with
        // success.
        ASSERT_EQ(UINT(ERROR_SUCCESS), status);
        // The fixed length keeps the comparison below from passing on two equally wrong texts.
        ASSERT_EQ(c.length, expected.size());
        EXPECT_EQ(expected, GetProperty(Install(), c.name));
    }
}

TEST_F(CostedPackage, PropertyOnAWrongHandleIsEmpty) {
    for (const MSIHANDLE handle : {MSIHANDLE(0), record.get()}) {
        SCOPED_TRACE(handle);
        UINT status = 0;
        DirectProperty(handle, L"One", status);
        // Confirms that the handle really is refused, so the empty text below comes from a failure
        // and not from an empty property.
        ASSERT_EQ(UINT(ERROR_INVALID_HANDLE), status);
        EXPECT_EQ(L"", GetProperty(handle, L"One"));
    }
}

TEST_F(CostedPackage, StatesAreWhatTheInstallerReports) {
    for (std::size_t i = 0; i < features.size(); ++i) {
        SCOPED_TRACE(features[i]);
        // 99 is no installer state, so an output that the installer left alone would show up in
        // the comparisons.
        INSTALLSTATE installed = INSTALLSTATE(99), action = INSTALLSTATE(99);
        const UINT code = MsiGetFeatureStateW(Install(), features[i].c_str(), &installed, &action);
        ASSERT_EQ(UINT(ERROR_SUCCESS), code);
        // Off has level 0 and gets no action; the other three are selected for local installation.
        EXPECT_EQ(features[i] == L"Off" ? INSTALLSTATE_UNKNOWN : INSTALLSTATE_LOCAL, action);
        const FeatureState feature = GetFeatureState(Install(), features[i]);
        EXPECT_EQ(std::int32_t(code), feature.status);
        EXPECT_EQ(installed, feature.installed);
        EXPECT_EQ(action, feature.action);

        // The same two variables are reused: from here on they hold the component's states.
        ASSERT_EQ(UINT(ERROR_SUCCESS), MsiGetComponentStateW(Install(), components[i].c_str(), &installed, &action));
        const ComponentState component = GetComponentState(Install(), components[i]);
        EXPECT_EQ(installed, component.installed);
        EXPECT_EQ(action, component.action);
    }
}

TEST_F(CostedPackage, StateFailuresCarryTheInstallersCodeAndZeroStates) {
    const struct {
        MSIHANDLE install;
        const wchar_t* name;
        // One case serves two lookups, and an unknown name has a different code for a feature than
        // for a component.
        UINT featureCode;
        UINT componentCode;
    } cases[] = {
        {Install(), L"Missing", ERROR_UNKNOWN_FEATURE, ERROR_UNKNOWN_COMPONENT},
        {0, L"Small", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE},
        {record.get(), L"Small", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureState feature = GetFeatureState(c.install, c.name);
        EXPECT_EQ(std::int32_t(c.featureCode), feature.status);
        // Zero differs from INSTALLSTATE_UNKNOWN, which is -1, so a failure does not look like a
        // feature without an action.
        EXPECT_EQ(0, feature.installed);
        EXPECT_EQ(0, feature.action);

        // Follows the fixture's naming: Small becomes SmallPart, which exists, and Missing becomes
        // MissingPart, which does not.
        const std::wstring component = std::wstring(c.name) + L"Part";
        // Left unset because only the return code of the direct call is used.
        INSTALLSTATE installed, action;
        ASSERT_EQ(c.componentCode, MsiGetComponentStateW(c.install, component.c_str(), &installed, &action));
        const ComponentState state = GetComponentState(c.install, component);
        EXPECT_EQ(0, state.installed);
        EXPECT_EQ(0, state.action);
    }
}

TEST_F(CostedPackage, ComponentCostsEnumerateLikeTheInstaller) {
    for (const auto& component : components) {
        for (const INSTALLSTATE state : {INSTALLSTATE_UNKNOWN, INSTALLSTATE_LOCAL}) {
            SCOPED_TRACE(component + L" " + std::to_wstring(state));
            DWORD index = 0;
            for (;; ++index) {
                // With 26 drive letters the indexes 0 to 25 can succeed and 26 must report the
                // end, so reaching 27 means the enumeration does not stop.
                ASSERT_LT(index, 27u) << "no end of the drives";
                wchar_t drive[100] = {};
                // Set anew in each round, since the call overwrites it with the length of the
                // drive text.
                DWORD size = 100;
                // The closing call is compared as well, so these need a defined value even if the
                // installer writes nothing.
                INT cost = 0, temporaryCost = 0;
                const UINT code = MsiEnumComponentCostsW(Install(), component.c_str(), index, state, drive, &size,
                                                         &cost, &temporaryCost);
                const ComponentCost result = EnumComponentCosts(Install(), component, std::int32_t(index), state);
                EXPECT_EQ(std::int32_t(code), result.status);
                EXPECT_EQ(cost, result.cost);
                EXPECT_EQ(temporaryCost, result.temporaryCost);
                if (code == ERROR_NO_MORE_ITEMS) {
                    // No drive: the buffer is not a drive text.
                    EXPECT_EQ(L"", result.drive);
                    break;
                }
                ASSERT_EQ(UINT(ERROR_SUCCESS), code);
                // The returned length leaves out the terminator.
                ASSERT_EQ(size, std::wcslen(drive));
                EXPECT_NE(L"", result.drive);
                EXPECT_EQ(drive, result.drive);
            }
            // The index now equals the number of drives listed, so this rejects an enumeration
            // that ends at once and compares nothing.
            EXPECT_GE(index, 1u);
        }
    }
}

TEST_F(CostedPackage, ComponentCostFailuresCarryTheInstallersCode) {
    const struct {
        MSIHANDLE install;
        const wchar_t* component;
        UINT code;
    } cases[] = {{Install(), L"Missing", ERROR_UNKNOWN_COMPONENT}, {0, L"OddPart", ERROR_INVALID_HANDLE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const ComponentCost result = EnumComponentCosts(c.install, c.component, 0, INSTALLSTATE_LOCAL);
        EXPECT_EQ(std::int32_t(c.code), result.status);
        EXPECT_EQ(L"", result.drive);
        EXPECT_EQ(0, result.cost);
        EXPECT_EQ(0, result.temporaryCost);
    }
}

TEST_F(CostedPackage, ValidStatesAreWhatTheInstallerReports) {
    std::vector<std::pair<MSIHANDLE, std::wstring>> cases{{Install(), L"Missing"}, {0, L"Odd"}};
    for (const auto& feature : features) cases.emplace_back(Install(), feature);
    for (const auto& [install, feature] : cases) {
        SCOPED_TRACE(feature);
        // A failing call may leave the mask alone; the service's mask must then be 0.
        DWORD mask = 0;
        const UINT code = MsiGetFeatureValidStatesW(install, feature.c_str(), &mask);
        const FeatureValidStates result = GetFeatureValidStates(install, feature);
        EXPECT_EQ(std::int32_t(code), result.status);
        EXPECT_EQ(std::int32_t(mask), result.mask);
    }
}

// The installer counts in 512-byte units and the service in kilobytes, rounding toward zero: 7
// gives 3, 1 gives 0 and -7 gives -3. An arithmetic shift would turn -7 into -4.
TEST_F(CostedPackage, FeatureCostIsHalvedWithTheSignKept) {
    const struct {
        const wchar_t* feature;
        MSICOSTTREE tree;
        INT units;  // what the installer reports for the state the service picks
        std::int32_t kilobytes;
    } cases[] = {
        {L"Small", MSICOSTTREE_SELFONLY, 1, 0},
        {L"Odd", MSICOSTTREE_SELFONLY, 7, 3},
        {L"Shrinks", MSICOSTTREE_SELFONLY, -7, -3},
        // The selector reaches the installer: Odd has no children.
        {L"Odd", MSICOSTTREE_CHILDREN, 0, 0},
        // No action: the cost of the installed state (absent), not of "no action".
        {L"Off", MSICOSTTREE_SELFONLY, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.feature) + L" " + std::to_wstring(c.tree));
        INSTALLSTATE installed, action;
        ASSERT_EQ(UINT(ERROR_SUCCESS), MsiGetFeatureStateW(Install(), c.feature, &installed, &action));
        // The same choice the service has to make: the requested action, or the installed state
        // when there is no action.
        const INSTALLSTATE state = action == INSTALLSTATE_UNKNOWN ? installed : action;
        INT units = 99;
        ASSERT_EQ(UINT(ERROR_SUCCESS), MsiGetFeatureCostW(Install(), c.feature, c.tree, state, &units));
        // Pins the installer's figure first, so the kilobytes below test the halving alone.
        ASSERT_EQ(c.units, units);
        EXPECT_EQ(c.kilobytes, GetFeatureCost(Install(), c.feature, std::uint8_t(c.tree)));
    }
    // Off's installed state is what tells it apart: asked for "no action" it costs something.
    INT unknownStateUnits = 0;
    ASSERT_EQ(UINT(ERROR_SUCCESS),
              MsiGetFeatureCostW(Install(), L"Off", MSICOSTTREE_SELFONLY, INSTALLSTATE_UNKNOWN, &unknownStateUnits));
    // 3584 bytes are 7 units, so a service that passed on the missing action would answer 3 for
    // Off instead of 0.
    EXPECT_EQ(7, unknownStateUnits);
}

// Zero is also a genuine cost, as for Small, so a caller cannot tell a failure from a feature that
// costs less than a kilobyte.
TEST_F(CostedPackage, FeatureCostFailuresAnswerZero) {
    EXPECT_EQ(0, GetFeatureCost(Install(), L"Missing", MSICOSTTREE_SELFONLY));
    EXPECT_EQ(0, GetFeatureCost(0, L"Odd", MSICOSTTREE_SELFONLY));
    EXPECT_EQ(0, GetFeatureCost(record.get(), L"Odd", MSICOSTTREE_SELFONLY));
}

}  // namespace
