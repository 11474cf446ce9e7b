// The user's choice as the public properties a fresh execution acts on, on
// each path, and the Finish page's check of what the installer registered
// afterwards against what the path claims.

#include "ChoiceProperties.h"
#include "FinishCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using wizard::FeatureState;
using wizard::FeatureTree;
using wizard::FolderChoice;
using wizard::Path;
using wizard::Properties;
using S = FeatureState;

// The sample package's features: App, Docs { Guides }, and Tools, which runs from source.
FeatureTree Features() {
    // Only the id and the parent differ between rows; the id also fills the third column. An empty
    // parent puts the feature at the top level.
    auto row = [](const wchar_t* id, const wchar_t* parent) {
        return std::vector<std::wstring>{id, parent, id, L"", L"1", L"1", L"0"};
    };
    FeatureTree tree;
    // The expected lists below, such as App,Docs,Guides,Tools, name the features in this order, so
    // moving a row here changes what the tests must expect.
    tree.Build({row(L"App", L""), row(L"Docs", L""), row(L"Guides", L"Docs"), row(L"Tools", L"")});
    return tree;
}

// Tests name features by id, while the tree and the finish check work with positions in All();
// this leads from one to the other.
std::size_t IndexOf(const FeatureTree& tree, const std::wstring& id) {
    for (std::size_t i = 0; i < tree.All().size(); ++i)
        if (tree.All()[i].id == id) return i;
    // The FAIL and ASSERT macros return without a value and so cannot stand in a function that
    // returns one. This marks the test as failed and lets it go on with index 0, which is usable
    // because the tree is never empty here.
    ADD_FAILURE() << "no feature";
    return 0;
}

// The tree with each feature installed as `installed` says and to be as `first` says when the
// wizard reads it (kept as the initial states), then as `now` says after the user's switches.
struct States {
    // The maps may leave features out. One missing from installed counts as Absent, one missing
    // from first as Unknown, and one missing from now keeps its state from first.
    std::map<std::wstring, S> installed, first, now;
};
// The states are set in two passes with the snapshot between them, so the tree knows both where
// the user began and where the user ended. With Guides Local in first and Absent in now, Guides is
// the one feature switched off.
FeatureTree With(const States& states) {
    FeatureTree tree = Features();
    auto of = [](const std::map<std::wstring, S>& map, const std::wstring& id, S otherwise) {
        const auto found = map.find(id);
        return found == map.end() ? otherwise : found->second;
    };
    for (std::size_t i = 0; i < tree.All().size(); ++i) {
        const std::wstring& id = tree.All()[i].id;
        // The installed state is passed the same in both passes; only the state to be differs.
        tree.SetState(i, of(states.installed, id, S::Absent), of(states.first, id, S::Unknown));
    }
    // This must come after the first pass and before the second. Taken later, the initial states
    // would equal the final ones and an install would show no switch.
    tree.KeepAsInitial();
    for (std::size_t i = 0; i < tree.All().size(); ++i) {
        const std::wstring& id = tree.All()[i].id;
        // The inner lookup is the fallback of the outer one. If first is kAllInstalled and now
        // holds only Guides, App falls back to Local. If first is empty too, as in the change
        // cases, App stays Unknown, which counts as not switched.
        tree.SetState(i, of(states.installed, id, S::Absent), of(states.now, id, of(states.first, id, S::Unknown)));
    }
    return tree;
}

// Tools is the one feature that runs from source, which is why it turns up under ADDSOURCE and not
// ADDLOCAL in the cases below.
const std::map<std::wstring, S> kAllInstalled{{L"App", S::Local}, {L"Docs", S::Local}, {L"Guides", S::Local}, {L"Tools", S::Source}};

// An install or upgrade compares the final states with the initial ones, and a change compares
// them with what is installed. Local and Source both count as on, so Tools going from Source to
// Local is no switch. REMOVE names what was switched off: a feature absent from the start and left
// so, like Guides in the case that switches Docs on, is not named.
TEST(ChoiceProperties, EachPathSaysItsChoiceInProperties) {
    const std::optional<FolderChoice> noFolder;
    const std::optional<FolderChoice> folder = FolderChoice{L"INSTALLDIR", L"C:\\Sample\\"};
    struct Case {
        const char* name;
        // The path taken and the path first offered. The second matters for a repair: coming from
        // Maintenance it sets REINSTALL and REINSTALLMODE, but if Repair was the first path it
        // sets nothing, as the command line has already spoken.
        Path path, firstPath;
        States states;
        std::optional<FolderChoice> folder;
        Properties properties;
    };
    const Case cases[] = {
        {"an install as the package chose it sets nothing", Path::Install, Path::Install, {{}, kAllInstalled, {}},
         noFolder, {}},
        {"the folder the user changed goes to its property", Path::Install, Path::Install, {{}, kAllInstalled, {}},
         folder, {{L"INSTALLDIR", L"C:\\Sample\\"}}},
        // With any feature named the installer installs only the features named: the list is whole.
        {"a feature switched off: every other one named, by how it installs", Path::Install, Path::Install,
         {{}, kAllInstalled, {{L"Guides", S::Absent}}}, noFolder,
         {{L"ADDLOCAL", L"App,Docs"}, {L"ADDSOURCE", L"Tools"}, {L"REMOVE", L"Guides"}}},
        {"a feature the package left out switched on", Path::Install, Path::Install,
         {{}, {{L"App", S::Local}, {L"Docs", S::Absent}, {L"Guides", S::Absent}}, {{L"Docs", S::Local}}}, folder,
         {{L"INSTALLDIR", L"C:\\Sample\\"}, {L"ADDLOCAL", L"App,Docs"}}},
        {"every feature switched off still names them", Path::Install, Path::Install,
         {{}, kAllInstalled, {{L"App", S::Absent}, {L"Docs", S::Absent}, {L"Guides", S::Absent}, {L"Tools", S::Absent}}},
         noFolder, {{L"REMOVE", L"App,Docs,Guides,Tools"}}},
        {"switched off and on again is no switch", Path::Install, Path::Install,
         {{}, kAllInstalled, {{L"Tools", S::Local}}}, noFolder, {}},
        {"an upgrade as an install", Path::Upgrade, Path::Upgrade,
         {{}, kAllInstalled, {{L"App", S::Absent}}}, noFolder,
         {{L"ADDLOCAL", L"Docs,Guides"}, {L"ADDSOURCE", L"Tools"}, {L"REMOVE", L"App"}}},
        {"an upgrade the user left alone keeps what the older version had", Path::Upgrade, Path::Upgrade,
         {{}, {{L"App", S::Local}, {L"Guides", S::Absent}}, {}}, noFolder, {}},

        {"a change names only what it switches", Path::Change, Path::Maintenance,
         {kAllInstalled, {}, {{L"Guides", S::Absent}}}, noFolder, {{L"REMOVE", L"Guides"}}},
        {"a change that adds and removes", Path::Change, Path::Maintenance,
         {{{L"App", S::Local}, {L"Docs", S::Local}}, {}, {{L"Docs", S::Absent}, {L"Guides", S::Local}}}, noFolder,
         {{L"ADDLOCAL", L"Guides"}, {L"REMOVE", L"Docs"}}},
        {"a change that switches nothing sets nothing", Path::Change, Path::Maintenance, {kAllInstalled, {}, {}},
         noFolder, {}},
        {"a change takes no folder", Path::Change, Path::Maintenance, {kAllInstalled, {}, {}}, folder, {}},

        {"a repair chosen in maintenance", Path::Repair, Path::Maintenance, {kAllInstalled, {}, {}}, noFolder,
         {{L"REINSTALL", L"ALL"}, {L"REINSTALLMODE", L"omus"}}},
        {"a repair the command line asked for keeps its own", Path::Repair, Path::Repair, {kAllInstalled, {}, {}},
         noFolder, {}},
        {"a removal", Path::Remove, Path::Maintenance, {kAllInstalled, {}, {}}, noFolder, {{L"REMOVE", L"ALL"}}},
        {"a removal the command line asked for says it again", Path::Remove, Path::Remove, {kAllInstalled, {}, {}},
         noFolder, {{L"REMOVE", L"ALL"}}},
        {"maintenance before a choice sets nothing", Path::Maintenance, Path::Maintenance, {kAllInstalled, {}, {}},
         noFolder, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each row, so that no switch or snapshot carries over from the row before.
        const FeatureTree tree = With(c.states);
        EXPECT_EQ(c.properties, wizard::ChoiceProperties(c.path, c.firstPath, tree, c.folder));
    }
}

// Pairs are written as name="value" with one space between them and none at the end; an empty set
// gives a word, so that the log line is not left blank.
TEST(ChoiceProperties, TheLogLineNamesEachPropertyOrNothing) {
    EXPECT_EQ(L"nothing", wizard::PropertiesText({}));
    EXPECT_EQ(L"ADDLOCAL=\"App,Docs\" REMOVE=\"Guides\"",
              wizard::PropertiesText({{L"ADDLOCAL", L"App,Docs"}, {L"REMOVE", L"Guides"}}));
}

// The Finish page claims the path's work only as far as the installer's registration bears it out.
TEST(FinishCheck, TheClaimRestsOnTheProductsAndTheSwitchedFeaturesRegistration) {
    struct Case {
        const char* name;
        Path path;
        States states;
        // Default stands for a registered product and Unknown for one that is not. A removal falls
        // short on Advertised as well, since the product is then still known to the installer.
        S product;
        std::map<std::wstring, S> registered;
        bool registration;                  // the shortfall's
        std::vector<std::wstring> features;  // the shortfall's
    };
    // The registration that bears out guidesOff: Guides absent, the others as the package set
    // them.
    const std::map<std::wstring, S> asChosen{{L"App", S::Local}, {L"Docs", S::Local}, {L"Guides", S::Absent}, {L"Tools", S::Source}};
    const States guidesOff{{}, kAllInstalled, {{L"Guides", S::Absent}}};
    // A change is measured against the installed states, so these are filled and first stays
    // empty. In the next one Guides is missing from installed, which makes Local a switch on.
    const States changeGuidesOff{kAllInstalled, {}, {{L"Guides", S::Absent}}};
    const States changeGuidesOn{{{L"App", S::Local}, {L"Docs", S::Local}}, {}, {{L"Guides", S::Local}}};
    // With guidesOff and kAllInstalled registered, Guides was to be absent but reads Local, so it
    // is the shortfall. With nothing registered at all the product alone falls short: Guides reads
    // Unknown, which is good enough for a feature switched off, and the features not switched are
    // not held against the claim.
    const Case cases[] = {
        {"an install registered as chosen", Path::Install, guidesOff, S::Default, asChosen, false, {}},
        // What the first install of a one-session installer did: the defaults registered, not the choice.
        {"an install registered with the package's defaults", Path::Install, guidesOff, S::Default, kAllInstalled,
         false, {L"Guides"}},
        {"an install that registered nothing", Path::Install, guidesOff, S::Unknown, {}, true, {}},
        {"an install the user left alone rests on the product alone", Path::Install, {{}, kAllInstalled, {}},
         S::Default, {}, false, {}},
        {"an upgrade registered", Path::Upgrade, guidesOff, S::Default, asChosen, false, {}},
        {"a feature switched off reads absent, advertised or unknown", Path::Install, guidesOff, S::Default,
         {{L"Guides", S::Advertised}}, false, {}},
        {"a change as asked", Path::Change, changeGuidesOff, S::Default, {{L"Guides", S::Absent}}, false, {}},
        {"a change that removed nothing", Path::Change, changeGuidesOff, S::Default, {{L"Guides", S::Local}}, false,
         {L"Guides"}},
        {"a change that added nothing", Path::Change, changeGuidesOn, S::Default, {{L"Guides", S::Absent}}, false,
         {L"Guides"}},
        {"a change that added it, from source too", Path::Change, changeGuidesOn, S::Default,
         {{L"Guides", S::Source}}, false, {}},
        {"a change that lost the product", Path::Change, changeGuidesOff, S::Unknown, {{L"Guides", S::Absent}}, true,
         {}},
        {"a repair of a registered product", Path::Repair, {kAllInstalled, {}, {}}, S::Default, {}, false, {}},
        {"a removal that unregistered the product", Path::Remove, {kAllInstalled, {}, {}}, S::Unknown, {}, false, {}},
        {"a removal that left it registered", Path::Remove, {kAllInstalled, {}, {}}, S::Default, {}, true, {}},
        {"a removal that left it advertised", Path::Remove, {kAllInstalled, {}, {}}, S::Advertised, {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureTree tree = With(c.states);
        // One state for each feature, at the same index as in All(). Features the row does not
        // name stay Unknown.
        std::vector<S> registered(tree.All().size(), S::Unknown);
        for (const auto& [id, state] : c.registered) registered[IndexOf(tree, id)] = state;
        const wizard::Shortfall shortfall = wizard::CheckClaim(c.path, tree, c.product, registered);
        EXPECT_EQ(c.registration, shortfall.registration);
        // The shortfall holds indexes; turning them into ids lets a failure print names.
        std::vector<std::wstring> features;
        for (std::size_t index : shortfall.features) features.push_back(tree.All()[index].id);
        EXPECT_EQ(c.features, features);
        // None() must agree with the two parts: true just when the registration holds and no
        // feature is listed.
        EXPECT_EQ(!c.registration && c.features.empty(), shortfall.None());
    }
}

// An install finds its switches against the initial states, a change against the installed ones,
// hence the two trees filled differently.
TEST(FinishCheck, OnlyTheFeaturesTheUserSwitchedAreChecked) {
    const FeatureTree install = With({{}, kAllInstalled, {{L"Guides", S::Absent}}});
    const FeatureTree change = With({kAllInstalled, {}, {{L"App", S::Absent}}});
    std::vector<std::wstring> installChecks, changeChecks, repairChecks;
    // One index serves both trees because With builds them from the same four features in the same
    // order.
    for (std::size_t i = 0; i < install.All().size(); ++i) {
        if (wizard::ClaimRestsOn(Path::Install, install, i)) installChecks.push_back(install.All()[i].id);
        if (wizard::ClaimRestsOn(Path::Change, change, i)) changeChecks.push_back(change.All()[i].id);
        // This uses the tree in which App is switched off, so an empty result shows that the path
        // decides, not a lack of switches.
        if (wizard::ClaimRestsOn(Path::Repair, change, i)) repairChecks.push_back(change.All()[i].id);
    }
    EXPECT_EQ(std::vector<std::wstring>{L"Guides"}, installChecks);
    EXPECT_EQ(std::vector<std::wstring>{L"App"}, changeChecks);
    EXPECT_TRUE(repairChecks.empty()) << "a repair switches no feature";
}

}  // namespace
