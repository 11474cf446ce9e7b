// The sample wizard's feature tree: built from the Feature table's rows, with
// the states, valid-state masks and attributes the installation answers, and
// the features a switch can move.

#include "FeatureTree.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using wizard::Feature;
using wizard::FeatureState;
using wizard::FeatureTree;
using Rows = std::vector<std::vector<std::wstring>>;

// A row of the Feature table by column name, its cells in the order the tree
// asks for them; columns not named are empty.
std::vector<std::wstring> Row(std::initializer_list<std::pair<const wchar_t*, std::wstring>> cells) {
    // The order in which a caller names the columns does not matter, because the cells are looked
    // up by name below. If a column is named twice, the map keeps the first cell and drops the
    // second without an error.
    const std::map<std::wstring, std::wstring> byName(cells.begin(), cells.end());
    std::vector<std::wstring> row;
    // Walking the tree's own column list keeps these rows in step with what Build reads, even when
    // a column is added or moved. A name that is not in that list is dropped silently, so a
    // misspelt column shows up as an empty cell, not as a failure here.
    for (const std::wstring& column : FeatureTree::Columns()) {
        const auto cell = byName.find(column);
        row.push_back(cell == byName.end() ? std::wstring() : cell->second);
    }
    return row;
}

// A shown feature of level 1 under parent ("" for none).
std::vector<std::wstring> Shown(const wchar_t* id, const wchar_t* parent = L"") {
    // The level must not be 0, or Build would leave the row out. No title is given, so the feature
    // is titled by its id. Siblings made here share the Display value 1, so a case about sibling
    // order needs rows with values of their own.
    return Row({{L"Feature", id}, {L"Feature_Parent", parent}, {L"Display", L"1"}, {L"Level", L"1"}});
}

// Searches the list from the front, so an index holds until the next Build. ADD_FAILURE marks the
// test as failed but does not leave the function, so a value must still be returned: SIZE_MAX,
// which the tree itself uses for "no parent". The id is narrowed character by character for the
// message, which reads well for plain ASCII ids.
std::size_t IndexOf(const FeatureTree& tree, const std::wstring& id) {
    for (std::size_t i = 0; i < tree.All().size(); ++i)
        if (tree.All()[i].id == id) return i;
    ADD_FAILURE() << "no feature " << std::string(id.begin(), id.end());
    return SIZE_MAX;
}

// Each feature's id and its parent's id ("" at the top), in list order.
std::vector<std::pair<std::wstring, std::wstring>> Shape(const FeatureTree& tree) {
    // Parents are compared by id and not by index, so the expected shapes stay readable and still
    // hold when a dropped row shifts the indices. The lookup goes through at(), so a parent index
    // outside the list throws and fails the test instead of reading past the end.
    std::vector<std::pair<std::wstring, std::wstring>> shape;
    for (const Feature& feature : tree.All())
        shape.emplace_back(feature.id,
                           feature.parentIndex == SIZE_MAX ? std::wstring() : tree.All().at(feature.parentIndex).id);
    return shape;
}

// A valid-state mask holds one bit per state, at the position given by the state's number. The
// argument must therefore have a value from 0 to 31: a shift by a negative count is undefined, and
// in a constant expression it does not compile.
constexpr std::uint32_t Bit(FeatureState state) { return 1u << static_cast<int>(state); }

// Takes two rows through Build without any call that sets a state, to pin both the parsing of the
// cells and the values a fresh feature starts with. The first row fills the text and number
// columns, and the second leaves out the title, parent, description and attributes.
TEST(FeatureTree, ReadsEachRowsCells) {
    FeatureTree tree;
    tree.Build({Row({{L"Feature", L"Docs"},
                     {L"Feature_Parent", L""},
                     {L"Title", L"Documentation"},
                     {L"Description", L"Manuals and guides."},
                     {L"Display", L"4"},
                     {L"Level", L"3"},
                     {L"Attributes", L"16"}}),
                Row({{L"Feature", L"Untitled"}, {L"Display", L"0"}, {L"Level", L"1"}})});
    // The checks below hold references into the list, so a wrong count has to end the test here;
    // with EXPECT it would go on and index past the end.
    ASSERT_EQ(2u, tree.All().size());
    const Feature& docs = tree.All()[0];
    EXPECT_EQ(L"Docs", docs.id);
    EXPECT_EQ(L"Documentation", docs.title);
    EXPECT_EQ(L"Manuals and guides.", docs.description);
    EXPECT_EQ(4, docs.display);
    EXPECT_EQ(16u, docs.attributes);
    EXPECT_EQ(SIZE_MAX, docs.parentIndex);
    // Nothing is known of the installation yet.
    EXPECT_EQ(FeatureState::Unknown, docs.state);
    // An empty mask allows no switch, so CanToggle answers false until the tree has been told
    // more. WillInstall is false for the same feature because an Unknown state does not count as
    // one that installs.
    EXPECT_EQ(0u, docs.validStates);
    EXPECT_FALSE(tree.WillInstall(0));
    EXPECT_FALSE(tree.CanToggle(0));

    const Feature& untitled = tree.All()[1];
    EXPECT_EQ(L"Untitled", untitled.title) << "a feature without a title shows its id";
    EXPECT_EQ(0, untitled.display) << "a hidden feature is kept: it installs like the others";
}

// Build keeps the rows in the order they came and expresses the tree through parent indices alone.
// Each case compares the whole list, so it checks at once which rows were kept, their order and
// where each one hangs.
TEST(FeatureTree, BuildsTheTreeFromTheParentColumn) {
    struct Case {
        const char* name;
        Rows rows;
        std::vector<std::pair<std::wstring, std::wstring>> shape;  // id and parent id, in list order
    };
    // A parent may stand later in the list than its child: with Guides before Docs, Guides has
    // index 0 and parent index 1, so the link cannot be settled from the rows read so far. Dropped
    // rows shift the indices too. When Off is left out for its level 0, Under becomes index 0 and
    // On index 1, and Under is treated like a feature whose parent is not in the table.
    const Case cases[] = {
        {"parents and children in display order", {Shown(L"App"), Shown(L"Core", L"App"), Shown(L"Docs"),
                                                    Shown(L"Guides", L"Docs")},
         {{L"App", L""}, {L"Core", L"App"}, {L"Docs", L""}, {L"Guides", L"Docs"}}},
        {"a child listed before its parent", {Shown(L"Guides", L"Docs"), Shown(L"Docs")},
         {{L"Guides", L"Docs"}, {L"Docs", L""}}},
        {"a chain three deep", {Shown(L"A"), Shown(L"B", L"A"), Shown(L"C", L"B")},
         {{L"A", L""}, {L"B", L"A"}, {L"C", L"B"}}},
        {"a feature that names itself is at the top", {Shown(L"Self", L"Self")}, {{L"Self", L""}}},
        {"a feature whose parent is missing is at the top", {Shown(L"Orphan", L"Nobody")}, {{L"Orphan", L""}}},
        {"level 0 is disabled: the row is left out, its child goes to the top",
         {Row({{L"Feature", L"Off"}, {L"Display", L"1"}, {L"Level", L"0"}}), Shown(L"Under", L"Off"), Shown(L"On")},
         {{L"Under", L""}, {L"On", L""}}},
        {"a level that is no number counts as 0",
         {Row({{L"Feature", L"Odd"}, {L"Display", L"1"}, {L"Level", L"high"}}), Shown(L"On")}, {{L"On", L""}}},
        {"a hidden feature keeps its children below it",
         {Row({{L"Feature", L"Hidden"}, {L"Display", L"0"}, {L"Level", L"1"}}), Shown(L"Inside", L"Hidden")},
         {{L"Hidden", L""}, {L"Inside", L"Hidden"}}},
        {"a row without every cell is left out", {{L"Short", L"", L"Title"}, Shown(L"Whole")}, {{L"Whole", L""}}},
        {"no rows", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureTree tree;
        tree.Build(c.rows);
        EXPECT_EQ(c.shape, Shape(tree));
    }
}

// The first build leaves two features, with a state set on index 0. The second gives one feature
// at that same index, so both a leftover row and a state carried over by index would be noticed:
// the list must have one entry, and its state must be Unknown again.
TEST(FeatureTree, BuildingAgainReplacesTheFeatures) {
    FeatureTree tree;
    tree.Build({Shown(L"Old"), Shown(L"Gone", L"Old")});
    tree.SetState(0, FeatureState::Absent, FeatureState::Local);
    tree.Build({Shown(L"New")});
    ASSERT_EQ(1u, tree.All().size());
    EXPECT_EQ(L"New", tree.All()[0].id);
    EXPECT_EQ(FeatureState::Unknown, tree.All()[0].state);
}

// SetState combines two answers into one state. A known action wins; with the action Unknown the
// installed state is taken, except that Advertised is then read as Absent. WillInstall follows
// from the result: false for Absent and Unknown, true for Local, Source, Default and Advertised.
TEST(FeatureTree, TheActionDecidesWhatWillBeInstalledElseTheInstalledState) {
    struct Case {
        FeatureState installed, action;
        FeatureState state;
        bool willInstall;
    };
    // The two Advertised rows near the end differ only in the action. With Unknown the installed
    // state has to stand in and becomes Absent, so nothing will be installed; with Local the
    // action decides and the installed state plays no part. An Advertised action, by contrast, is
    // kept as it is and counts as installing.
    const Case cases[] = {
        {FeatureState::Absent, FeatureState::Local, FeatureState::Local, true},
        {FeatureState::Local, FeatureState::Absent, FeatureState::Absent, false},
        {FeatureState::Absent, FeatureState::Source, FeatureState::Source, true},
        {FeatureState::Absent, FeatureState::Default, FeatureState::Default, true},
        {FeatureState::Absent, FeatureState::Advertised, FeatureState::Advertised, true},
        // No action: the feature stays as it is installed.
        {FeatureState::Local, FeatureState::Unknown, FeatureState::Local, true},
        {FeatureState::Absent, FeatureState::Unknown, FeatureState::Absent, false},
        {FeatureState::Unknown, FeatureState::Unknown, FeatureState::Unknown, false},
        // Advertised without an action: not on this computer (what Wine answers after a removal).
        {FeatureState::Advertised, FeatureState::Unknown, FeatureState::Absent, false},
        {FeatureState::Advertised, FeatureState::Local, FeatureState::Local, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "installed " << static_cast<int>(c.installed) << ", action "
                                        << static_cast<int>(c.action));
        FeatureTree tree;
        tree.Build({Shown(L"F")});
        tree.SetState(0, c.installed, c.action);
        EXPECT_EQ(c.state, tree.All()[0].state);
        EXPECT_EQ(c.willInstall, tree.WillInstall(0));
        // The target is the opposite of what will happen now: Absent for a feature that will be
        // installed, Local for one that will not. A feature from source or an advertised one
        // therefore goes to Absent, and switching it back on aims at Local, not at its earlier
        // state.
        EXPECT_EQ(c.willInstall ? FeatureState::Absent : FeatureState::Local, tree.ToggleTarget(0));
        // The installed state is kept as it was given, even where the combined state differs. For
        // Advertised without an action, state is Absent while installed still says Advertised.
        EXPECT_EQ(c.installed, tree.All()[0].installed);
    }
}

// IsInstalled looks at the installed state and not at the planned one. Each case passes the action
// Absent, so the planned state is Absent throughout, and a true answer can come only from the
// installed state. Advertised is false here although WillInstall counts an Advertised action as
// installing.
TEST(FeatureTree, OnlyALocalOrSourceFeatureIsInstalledNow) {
    const std::pair<FeatureState, bool> cases[] = {
        {FeatureState::Local, true},      {FeatureState::Source, true},  {FeatureState::Advertised, false},
        {FeatureState::Absent, false},    {FeatureState::Unknown, false}, {FeatureState::Default, false},
    };
    for (const auto& [installed, isInstalled] : cases) {
        SCOPED_TRACE(static_cast<int>(installed));
        FeatureTree tree;
        tree.Build({Shown(L"F")});
        // Whatever the installation will do, what is there now is the installed state.
        tree.SetState(0, installed, FeatureState::Absent);
        EXPECT_EQ(isInstalled, tree.IsInstalled(0));
    }
}

// CanToggle asks whether the mask holds the state the switch would lead to: Absent for a feature
// that will be installed, Local for one that will not. The one exception is an installed feature
// whose mask is exactly Local. There the mask is not taken as a refusal, and attribute bit 16
// decides instead.
TEST(FeatureTree, ASwitchIsAllowedByTheValidStatesOrByTheMayNotBeAbsentBit) {
    constexpr std::uint32_t kLocalOnly = Bit(FeatureState::Local);
    constexpr std::uint32_t kMayNotBeAbsent = 16;
    struct Case {
        const char* name;
        FeatureState state;
        std::uint32_t validStates;
        std::uint32_t attributes;
        bool canToggle;
    };
    // Worked through for a feature that is Local with the mask Local only: attributes 1 | 2 | 8 |
    // 32 make 43, which lacks bit 16, so it may be switched off; 1 | 16 | 32 make 49, which has
    // it, so it may not. With Local and Source in the mask the exception does not apply, and the
    // lack of Absent forbids the switch even with attributes 0. An absent feature with the bit set
    // may still be switched on, since its target is Local.
    const Case cases[] = {
        {"installed, absent allowed", FeatureState::Local, kLocalOnly | Bit(FeatureState::Absent), 0, true},
        {"installed, absent not allowed", FeatureState::Local, kLocalOnly | Bit(FeatureState::Source), 0, false},
        {"from source, absent allowed", FeatureState::Source, Bit(FeatureState::Absent), 0, true},
        {"absent, local allowed", FeatureState::Absent, kLocalOnly | Bit(FeatureState::Absent), 0, true},
        {"absent, only source allowed", FeatureState::Absent, Bit(FeatureState::Source), 0, false},
        {"absent, local only", FeatureState::Absent, kLocalOnly, kMayNotBeAbsent, true},
        // The installer's mask decides whenever it allows more than local.
        {"absent allowed although the bit is set", FeatureState::Local, kLocalOnly | Bit(FeatureState::Absent),
         kMayNotBeAbsent, true},
        // "Local only" for an installed feature (Wine answers it for every
        // feature): the feature's own authoring decides.
        {"local only, may be absent", FeatureState::Local, kLocalOnly, 0, true},
        {"local only, may not be absent", FeatureState::Local, kLocalOnly, kMayNotBeAbsent, false},
        {"local only, other attribute bits", FeatureState::Local, kLocalOnly, 1 | 2 | 8 | 32, true},
        {"local only, the bit among others", FeatureState::Local, kLocalOnly, 1 | kMayNotBeAbsent | 32, false},
        {"no valid states known", FeatureState::Local, 0, 0, false},
        {"no valid states known, absent", FeatureState::Absent, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureTree tree;
        // The attributes travel as decimal text through the Attributes column, the way a table row
        // brings them, so the parsing in Build is part of what each case checks.
        tree.Build({Row({{L"Feature", L"F"},
                         {L"Display", L"1"},
                         {L"Level", L"1"},
                         {L"Attributes", std::to_wstring(c.attributes)}})});
        // With the action Unknown the state becomes the installed one, so the case's state is what
        // CanToggle sees. This holds for Local, Source and Absent, the states used here;
        // Advertised would turn into Absent.
        tree.SetState(0, c.state, FeatureState::Unknown);
        tree.SetValidStates(0, c.validStates);
        EXPECT_EQ(c.canToggle, tree.CanToggle(0));
    }
}

// MovedBy collects the chain of parents up to the top, the feature itself and its whole subtree.
// Relatives to the side stay out: for Leaf2 the answer has Root and Mid above it and Deep below
// it, but neither Leaf, which shares its parent, nor Sibling.
TEST(FeatureTree, ASwitchMovesItsParentsItselfAndEverythingBelowIt) {
    // Root { Mid { Leaf, Leaf2 { Deep } }, Sibling }, Other
    FeatureTree tree;
    tree.Build({Shown(L"Root"), Shown(L"Mid", L"Root"), Shown(L"Leaf", L"Mid"), Shown(L"Leaf2", L"Mid"),
                Shown(L"Deep", L"Leaf2"), Shown(L"Sibling", L"Root"), Shown(L"Other")});
    struct Case {
        const wchar_t* switched;
        std::vector<std::wstring> moved;  // in list order
    };
    const Case cases[] = {
        {L"Root", {L"Root", L"Mid", L"Leaf", L"Leaf2", L"Deep", L"Sibling"}},
        {L"Mid", {L"Root", L"Mid", L"Leaf", L"Leaf2", L"Deep"}},
        {L"Leaf2", {L"Root", L"Mid", L"Leaf2", L"Deep"}},
        {L"Deep", {L"Root", L"Mid", L"Leaf2", L"Deep"}},
        {L"Sibling", {L"Root", L"Sibling"}},
        {L"Other", {L"Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.switched)));
        std::vector<std::wstring> moved;
        // MovedBy gives indices in ascending list order, whichever feature was switched, so the
        // ids can be compared without sorting. For Deep the parents come first because they stand
        // earlier in the list, not because they were found first.
        for (std::size_t index : tree.MovedBy(IndexOf(tree, c.switched))) moved.push_back(tree.All()[index].id);
        EXPECT_EQ(c.moved, moved);
    }
}

// Build accepts the loop as it stands, with each of the two features holding the other's index as
// its parent. The walk up and the walk down must both notice a feature they have already met;
// without that, this test would hang instead of failing. A is at once above and below B, yet each
// index may appear once.
TEST(FeatureTree, AParentLoopInTheTableEndsTheSearchForWhatASwitchMoves) {
    // Not a valid table, but a package may hold it: A and B name each other.
    FeatureTree tree;
    tree.Build({Shown(L"A", L"B"), Shown(L"B", L"A"), Shown(L"C")});
    ASSERT_EQ(3u, tree.All().size());
    EXPECT_EQ((std::vector<std::size_t>{0, 1}), tree.MovedBy(0));
    EXPECT_EQ((std::vector<std::size_t>{2}), tree.MovedBy(2));
}

TEST(FeatureTree, AChainOfHundredsIsWalkedWhole) {
    // Ten times deeper than the odd package of the driven wizard tests.
    Rows rows{Shown(L"f0")};
    // Each feature names the one before it as its parent, which makes a single chain from f0 down
    // to f399. The c_str() pointers belong to temporary strings, which live until the end of the
    // whole statement; Shown has copied the text into the row by then.
    for (int i = 1; i < 400; ++i)
        rows.push_back(Shown((L"f" + std::to_wstring(i)).c_str(), (L"f" + std::to_wstring(i - 1)).c_str()));
    FeatureTree tree;
    tree.Build(rows);
    EXPECT_EQ(400u, tree.MovedBy(0).size()) << "the top moves the whole chain";
    EXPECT_EQ(400u, tree.MovedBy(399).size()) << "the bottom moves every parent";
    // From the middle both directions count: 200 parents (f0 to f199), the feature itself and 199
    // features below it make 400.
    EXPECT_EQ(400u, tree.MovedBy(200).size());
}

// Without a costed installation the tree works out what the installation
// does, as costing would, from the levels (after the Condition table) and
// INSTALLLEVEL on a first install, from what is registered otherwise.
TEST(FeatureTree, WithoutCostingTheLevelsOrTheRegistrationDecideTheStates) {
    // Core, Docs (level 3) { Guides }, Extra (level 5), Src (favours source), Ads (favours advertising),
    // Fixed (may not be absent)
    const Rows rows{
        Shown(L"Core"),
        Row({{L"Feature", L"Docs"}, {L"Display", L"3"}, {L"Level", L"3"}}),
        Shown(L"Guides", L"Docs"),
        Row({{L"Feature", L"Extra"}, {L"Display", L"5"}, {L"Level", L"5"}}),
        Row({{L"Feature", L"Src"}, {L"Display", L"7"}, {L"Level", L"1"}, {L"Attributes", L"1"}}),
        Row({{L"Feature", L"Ads"}, {L"Display", L"9"}, {L"Level", L"1"}, {L"Attributes", L"4"}}),
        Row({{L"Feature", L"Fixed"}, {L"Display", L"11"}, {L"Level", L"1"}, {L"Attributes", L"16"}}),
    };
    using S = FeatureState;
    // The expected states are listed in the order of the rows above, so a new row needs a new
    // entry in each case. A feature that a case does not name in levels keeps the level from its
    // row, and one not named in registered keeps the installed state Unknown.
    struct Case {
        const char* name;
        bool installed;
        std::int64_t installLevel;
        std::map<std::wstring, std::int64_t> levels;   // the Condition table's
        std::map<std::wstring, S> registered;          // for an installed product
        std::vector<S> states;                         // Core, Docs, Guides, Extra, Src, Ads, Fixed
    };
    // On a first install a feature is in when its level is not 0 and does not exceed the install
    // level, and its parent must be in as well. At install level 1, Docs with level 3 is out, and
    // Guides follows it although its own level is 1; at 3 both are in. The attributes then pick
    // the kind: 1 gives Source, 4 gives Advertised, otherwise Local. A level 0 set by a condition
    // switches Docs off but keeps it in the list, unlike a level 0 in its row, which Build drops.
    const Case cases[] = {
        {"first install at level 1", false, 1, {}, {}, {S::Local, S::Absent, S::Absent, S::Absent, S::Source, S::Advertised, S::Local}},
        {"first install at level 3: the child follows its parent", false, 3, {}, {},
         {S::Local, S::Local, S::Local, S::Absent, S::Source, S::Advertised, S::Local}},
        {"first install at level 5", false, 5, {}, {}, {S::Local, S::Local, S::Local, S::Local, S::Source, S::Advertised, S::Local}},
        {"a condition raises a level out of reach", false, 1, {{L"Core", 4}}, {},
         {S::Absent, S::Absent, S::Absent, S::Absent, S::Source, S::Advertised, S::Local}},
        {"a condition brings a level within reach", false, 1, {{L"Extra", 1}}, {},
         {S::Local, S::Absent, S::Absent, S::Local, S::Source, S::Advertised, S::Local}},
        {"a condition's level 0 disables", false, 5, {{L"Docs", 0}}, {},
         {S::Local, S::Absent, S::Absent, S::Local, S::Source, S::Advertised, S::Local}},
        {"an installed product stays as registered", true, 1, {},
         {{L"Core", S::Local}, {L"Docs", S::Absent}, {L"Guides", S::Absent}, {L"Extra", S::Local}, {L"Src", S::Source},
          {L"Ads", S::Unknown}, {L"Fixed", S::Local}},
         {S::Local, S::Absent, S::Absent, S::Local, S::Source, S::Unknown, S::Local}},
        {"advertised after a removal counts as absent", true, 1, {}, {{L"Core", S::Advertised}},
         {S::Absent, S::Unknown, S::Unknown, S::Unknown, S::Unknown, S::Unknown, S::Unknown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureTree tree;
        tree.Build(rows);
        // Levels and registered states have to be in place before AssumeStates, which works out
        // the states from them. SetLevel comes after Build, because Build starts the features
        // afresh.
        for (const auto& [id, level] : c.levels) tree.SetLevel(IndexOf(tree, id), level);
        for (const auto& [id, state] : c.registered) tree.SetInstalled(IndexOf(tree, id), state);
        // SetValidStates is not called in this test, and an empty mask would forbid each switch.
        // AssumeStates must therefore also leave the tree able to answer CanToggle from the
        // attributes, which the loop at the end checks. Fixed is refused while it will be
        // installed; in the last case its state is Unknown, so it may be switched on.
        tree.AssumeStates(c.installed, c.installLevel);
        std::vector<S> states;
        for (const Feature& feature : tree.All()) states.push_back(feature.state);
        EXPECT_EQ(c.states, states);
        EXPECT_FALSE(tree.AnySwitched()) << "what the tree worked out is the initial choice";
        // The attributes decide what may be switched: every feature may be installed, all but Fixed removed.
        for (std::size_t i = 0; i < tree.All().size(); ++i)
            EXPECT_EQ(tree.All()[i].id != L"Fixed" || !tree.WillInstall(i), tree.CanToggle(i)) << i;
    }
}

// Switch moves the feature to its toggle target and then carries the tree along. Switching off
// reaches downwards and leaves the parents as they are; switching on reaches both ways, since a
// feature cannot be installed without its parents. Root therefore stays in when Mid goes off,
// although MovedBy lists Root among the features Mid may move.
TEST(FeatureTree, ASwitchWithoutTheInstallerMovesWhatTheInstallersOwnWould) {
    // Root { Mid { Leaf }, Sibling }, Other; all installed at first.
    const Rows rows{Shown(L"Root"), Shown(L"Mid", L"Root"), Shown(L"Leaf", L"Mid"), Shown(L"Sibling", L"Root"),
                    Shown(L"Other")};
    struct Case {
        const char* name;
        std::vector<const wchar_t*> switches;  // in order
        std::vector<bool> installs;            // Root, Mid, Leaf, Sibling, Other
        std::vector<bool> switched;
    };
    // In the third case, Root off clears Root, Mid, Leaf and Sibling; Leaf on then brings back
    // Leaf, Mid and Root but not Sibling. Switched compares with the starting choice and does not
    // count clicks, so Sibling alone is reported, and the features that went off and came back are
    // not.
    const Case cases[] = {
        {"a parent off takes everything below it", {L"Mid"}, {true, false, false, true, true},
         {false, true, true, false, false}},
        {"the top off takes the whole tree", {L"Root"}, {false, false, false, false, true},
         {true, true, true, true, false}},
        {"a child on brings its parents", {L"Root", L"Leaf"}, {true, true, true, false, true},
         {false, false, false, true, false}},
        {"a parent on brings everything below it", {L"Root", L"Root"}, {true, true, true, true, true},
         {false, false, false, false, false}},
        {"off and on again is no switch", {L"Other", L"Other"}, {true, true, true, true, true},
         {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureTree tree;
        tree.Build(rows);
        // The features all have level 1, so a first install at level 1 makes each of them Local.
        // This call also sets the choice that Switched and RevertSwitches refer to, so it must
        // come before the first Switch.
        tree.AssumeStates(false, 1);
        for (const wchar_t* id : c.switches) tree.Switch(IndexOf(tree, id));
        std::vector<bool> installs, switched;
        for (std::size_t i = 0; i < tree.All().size(); ++i) {
            installs.push_back(tree.WillInstall(i));
            switched.push_back(tree.Switched(i));
        }
        EXPECT_EQ(c.installs, installs);
        EXPECT_EQ(c.switched, switched);
        tree.RevertSwitches();
        EXPECT_FALSE(tree.AnySwitched()) << "reverted, nothing is switched";
    }
}

// This is the path for states that come from the installer: SetState for each feature first, then
// KeepAsInitial once, to store them as the starting point. Later SetState calls change the current
// choice but leave that starting point alone.
TEST(FeatureTree, WhatTheInstallerAnsweredAtFirstIsWhatASwitchIsMeasuredFrom) {
    FeatureTree tree;
    tree.Build({Shown(L"A"), Shown(L"B")});
    tree.SetState(0, FeatureState::Absent, FeatureState::Local);
    tree.SetState(1, FeatureState::Absent, FeatureState::Absent);
    tree.KeepAsInitial();
    EXPECT_FALSE(tree.AnySwitched());
    // The installer moved A to source and B stays: neither is switched in what it installs.
    tree.SetState(0, FeatureState::Absent, FeatureState::Source);
    // What is compared is whether the feature will be installed, not the exact state. Local and
    // Source both install, so A is not switched; B went from Absent to Local, which changes the
    // answer.
    EXPECT_FALSE(tree.Switched(0)) << "from local to source still installs";
    tree.SetState(1, FeatureState::Absent, FeatureState::Local);
    EXPECT_TRUE(tree.Switched(1));
    EXPECT_TRUE(tree.AnySwitched());
}

// A feature of level 1 with a title and a Display value, under parent ("" for none).
std::vector<std::wstring> Titled(const wchar_t* id, const wchar_t* title, const wchar_t* display,
                                 const wchar_t* parent = L"") {
    // The Display value is given as text and does two jobs: "0" hides the feature, and any other
    // number used here places it among its siblings.
    return Row({{L"Feature", id},
                {L"Feature_Parent", parent},
                {L"Title", title},
                {L"Display", display},
                {L"Level", L"1"}});
}

std::vector<std::wstring> Ids(const FeatureTree& tree, const std::vector<std::size_t>& indices) {
    std::vector<std::wstring> ids;
    // Uses at(), so an index outside the list throws and fails the test instead of reading beyond
    // the features.
    for (std::size_t index : indices) ids.push_back(tree.All().at(index).id);
    return ids;
}

// ShownInOrder starts at the top-level features and puts each one directly before its children,
// with siblings sorted by Display. TitlesToInstall walks the same order, keeps the features that
// will be installed and leaves out a title it has already named. Neither depends on the order of
// the rows.
TEST(FeatureTree, ShowsTheTreeInItsOrderAndTheFeaturesToInstallEachOnce) {
    struct Case {
        const char* name;
        Rows rows;
        std::vector<std::wstring> shown;   // ids, in tree order
        std::vector<std::wstring> titles;  // of those to install (every one is, here)
    };
    // Display values are compared among siblings alone: A2 has 1, the lowest of its case, yet
    // comes after A because it is A's child. A hidden parent takes its subtree along, so
    // RuntimeX86 is left out despite its Display value 3. X and Y each have a parent, so neither
    // is a starting point for the walk and the loop is not entered. Only the titles are merged:
    // both PNUnit Runner features stay in the shown list.
    const std::vector<Case> cases = {
        {"a child listed before its parent comes after it",
         {Titled(L"Runner", L"Runner", L"5", L"Core"), Titled(L"Core", L"Core", L"3"), Titled(L"Gui", L"GUI", L"7")},
         {L"Core", L"Runner", L"Gui"},
         {L"Core", L"Runner", L"GUI"}},
        {"siblings by their Display value, odd (expanded) and even (collapsed) alike",
         {Titled(L"C", L"C", L"9"), Titled(L"A", L"A", L"2"), Titled(L"B", L"B", L"3"), Titled(L"A2", L"A2", L"1", L"A")},
         {L"A", L"A2", L"B", L"C"},
         {L"A", L"A2", L"B", L"C"}},
        {"a hidden feature and everything below it are left out",
         {Titled(L"App", L"Application", L"1"), Titled(L"Runtime", L"Runtime", L"0"),
          Titled(L"RuntimeX86", L"Runtime x86", L"3", L"Runtime"), Titled(L"Docs", L"Docs", L"5")},
         {L"App", L"Docs"},
         {L"Application", L"Docs"}},
        {"two features of one title are named once, where the first stands",
         {Titled(L"Net20", L".NET 2.0", L"1"), Titled(L"Net20Runner", L"PNUnit Runner", L"3", L"Net20"),
          Titled(L"Net40", L".NET 4.0", L"5"), Titled(L"Net40Runner", L"PNUnit Runner", L"7", L"Net40")},
         {L"Net20", L"Net20Runner", L"Net40", L"Net40Runner"},
         {L".NET 2.0", L"PNUnit Runner", L".NET 4.0"}},
        {"a parent loop is below no top-level feature and never reached",
         {Titled(L"Top", L"Top", L"1"), Titled(L"X", L"X", L"3", L"Y"), Titled(L"Y", L"Y", L"5", L"X")},
         {L"Top"},
         {L"Top"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureTree tree;
        tree.Build(c.rows);
        // Each feature is set to be installed, hidden ones included, so a title can drop out only
        // because its feature is not shown or its title came earlier.
        for (std::size_t i = 0; i < tree.All().size(); ++i) tree.SetState(i, FeatureState::Absent, FeatureState::Local);
        EXPECT_EQ(c.shown, Ids(tree, tree.ShownInOrder()));
        EXPECT_EQ(c.titles, tree.TitlesToInstall());
    }
}

// Each feature is judged by its own state. Guides is named although its parent Docs will not be
// installed, and it counts because it stays as it is, not because an action installs it.
TEST(FeatureTree, OnlyTheFeaturesThatWillBeInstalledAreNamed) {
    FeatureTree tree;
    tree.Build({Titled(L"App", L"Application", L"1"), Titled(L"Docs", L"Documentation", L"3"),
                Titled(L"Guides", L"Guides", L"5", L"Docs")});
    tree.SetState(0, FeatureState::Absent, FeatureState::Local);
    tree.SetState(1, FeatureState::Absent, FeatureState::Absent);
    tree.SetState(2, FeatureState::Local, FeatureState::Unknown);  // installed, and no action: it stays
    EXPECT_EQ((std::vector<std::wstring>{L"Application", L"Guides"}), tree.TitlesToInstall());
}

// The installed and planned states choose the kind of note, and the matching byte count fills it
// in. A feature that is not there uses installBytes, as Needs when chosen and as NeedsIfChosen
// when not; an installed one has a note only when it is going away, from removeBytes.
TEST(FeatureTree, ASizeSaysWhatTheFeatureNeedsWouldNeedOrFrees) {
    using Kind = FeatureTree::SizeNote::Kind;
    struct Case {
        const char* name;
        FeatureState installed, action;
        // An empty optional means the size is not known, while 0 means there is nothing to add or
        // free. Both end in Kind::None with 0 bytes, so the reader of a note need not tell them
        // apart.
        std::optional<std::int64_t> installBytes, removeBytes;
        Kind kind;
        std::int64_t bytes;
    };
    // A removal is given as a negative change and reported as a positive amount: -226304 becomes
    // Frees with 226304. The same -226304 gives no note when the feature stays. The count is
    // passed on in bytes without rounding, so 512 stays 512 and does not turn into 0 or a whole
    // kilobyte.
    const std::vector<Case> cases = {
        {"chosen: what it needs", FeatureState::Absent, FeatureState::Local, 226304, std::nullopt, Kind::Needs, 226304},
        {"not chosen: what choosing it would need", FeatureState::Absent, FeatureState::Absent, 226304, std::nullopt,
         Kind::NeedsIfChosen, 226304},
        {"under a kilobyte stays under a kilobyte", FeatureState::Absent, FeatureState::Local, 512, std::nullopt,
         Kind::Needs, 512},
        {"nothing of its own (its children hold the files): no size", FeatureState::Absent, FeatureState::Local, 0,
         std::nullopt, Kind::None, 0},
        {"installed and switched off: what it frees", FeatureState::Local, FeatureState::Absent, 0, -226304, Kind::Frees,
         226304},
        {"installed and staying: no size", FeatureState::Local, FeatureState::Unknown, 0, -226304, Kind::None, 0},
        {"installed, switched off, nothing to free: no size", FeatureState::Local, FeatureState::Absent, 0, 0,
         Kind::None, 0},
        {"sizes not known (not costed): no size", FeatureState::Absent, FeatureState::Absent, std::nullopt,
         std::nullopt, Kind::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureTree tree;
        tree.Build({Shown(L"F")});
        tree.SetState(0, c.installed, c.action);
        tree.SetSizes(0, c.installBytes, c.removeBytes);
        const FeatureTree::SizeNote note = tree.Size(0);
        EXPECT_EQ(c.kind, note.kind);
        EXPECT_EQ(c.bytes, note.bytes);
    }
}

}  // namespace
