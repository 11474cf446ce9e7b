#pragma once
// The rules of the Features page, apart from the requests that feed them: the
// Feature table's rows built into their tree, what a feature's state means,
// whether the installer lets a feature switch, which features a switch can
// move, and what the user switched. Without a costed installation (nothing
// answers feature states) the tree works the states out itself, as the
// installer's costing would. Plain C++ without Windows (the kit's headers
// are), so that it is also tested natively.

#include "uikit/RequestClient.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wizard {

// The installer's INSTALLSTATE values, as the kit names them; bit n of a
// valid-state mask stands for value n.
using FeatureState = uikit::InstallState;

struct Feature {
    std::wstring id, parent, title, description;
    int display = 0;               // 0: hidden; odd: shown expanded; even: shown collapsed
    std::uint32_t attributes = 0;  // the Feature table's bits (16: may not be absent)
    std::int64_t level = 0;        // the Feature table's, or the Condition table's that applies
    FeatureState state = FeatureState::Unknown;  // what the installation will do
    FeatureState installed = FeatureState::Unknown;  // what is on this computer now
    FeatureState initial = FeatureState::Unknown;    // what it would do had the user switched nothing
    std::uint32_t validStates = 0;               // bit n: FeatureState n is allowed
    // What the installer's costs say the feature's own components take when
    // installed locally, and free when removed (not known: not costed).
    std::optional<std::int64_t> installBytes, removeBytes;
    std::size_t parentIndex = SIZE_MAX;  // SIZE_MAX: a top-level feature
};

class FeatureTree {
public:
    // The Feature table's columns a row holds, in the order of its cells.
    static const std::vector<std::wstring>& Columns();

    // The tree of the rows (cells in Columns() order). Features of level 0
    // are disabled and left out; a feature without a title shows its id; one
    // that names itself or a missing parent is at the top.
    void Build(const std::vector<std::vector<std::wstring>>& rows);

    const std::vector<Feature>& All() const noexcept { return features_; }

    // The installation's answers for a feature.
    void SetValidStates(std::size_t index, std::uint32_t mask);
    // What the installation will do: the action, or with none the installed
    // state, where an advertised feature counts as absent (its files are not
    // there; an installer quirk, WineQuirks.h).
    void SetState(std::size_t index, FeatureState installed, FeatureState action);
    void SetSizes(std::size_t index, std::optional<std::int64_t> installBytes, std::optional<std::int64_t> removeBytes);
    // The states read so far are what the installation does unless the user switches something.
    void KeepAsInitial();

    // Without a costed installation: the Condition table's level of a
    // feature, and what is on this computer (as the installer registered it).
    void SetLevel(std::size_t index, std::int64_t level);
    void SetInstalled(std::size_t index, FeatureState installed);
    // Then works out what the installation does, as costing would: an
    // installed product stays as it is; on a first install a feature of
    // level 1 to installLevel is installed (from source or advertised when
    // its attributes favour that) unless a parent is not; and the states
    // the feature's attributes allow. Keeps them as the initial states.
    void AssumeStates(bool productInstalled, std::int64_t installLevel);
    // A switch the tree makes itself (nothing answers for the installer), as
    // the installer's own switch does: the feature and everything below it
    // take the target; switched on, its parents are switched on too.
    void Switch(std::size_t index);
    // Every feature back to its initial state (the tree's own switches undone).
    void RevertSwitches();

    bool WillInstall(std::size_t index) const;
    // Whether the feature's files are on this computer now (local or run from source).
    bool IsInstalled(std::size_t index) const;
    // Whether the installer allows switching this feature to the other state.
    bool CanToggle(std::size_t index) const;
    // The state a switch asks for: absent for a feature that will be installed, local otherwise.
    FeatureState ToggleTarget(std::size_t index) const;
    // The features a switch of index can move, in list order: its parents,
    // itself and everything below it.
    std::vector<std::size_t> MovedBy(std::size_t index) const;

    // The features the tree shows, in its order: each top-level feature and
    // then what is below it, siblings by their Display value; a hidden
    // feature (Display 0) and everything below it is left out, as the
    // installer's own selection tree leaves it out.
    std::vector<std::size_t> ShownInOrder() const;
    // The titles of the features, in the order given, each title once (two
    // features of one title read as one).
    std::vector<std::wstring> TitlesOf(const std::vector<std::size_t>& indices) const;
    // The titles of the shown features that will be installed, in tree order, each once.
    std::vector<std::wstring> TitlesToInstall() const;

    // What a feature's size says, for the state it has or would have: a
    // feature that will be installed and is not there yet needs its size; one
    // that is not there and will not be installed would need it if chosen;
    // one that is there and goes frees its size; one that stays, or one that
    // holds nothing itself, says none.
    struct SizeNote {
        enum class Kind { None, Needs, NeedsIfChosen, Frees } kind = Kind::None;
        std::int64_t bytes = 0;
    };
    SizeNote Size(std::size_t index) const;

    // Whether the user's switches change what the installation does with the feature.
    bool Switched(std::size_t index) const;
    bool AnySwitched() const;

private:
    // Whether the feature at index is family or lies below it.
    bool Within(std::size_t index, std::size_t family) const;


    std::vector<Feature> features_;
};

}  // namespace wizard
