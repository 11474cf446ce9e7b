#pragma once
// The rules of the Features page, apart from the requests that feed them: the
// Feature table's rows built into their tree, what a feature's state means,
// whether the installer lets a feature switch, and which features a switch
// can move. Plain C++ without Windows (the kit's headers are), so that it is
// also tested natively.

#include "uikit/RequestClient.h"

#include <cstddef>
#include <cstdint>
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
    FeatureState state = FeatureState::Unknown;  // what the installation will do
    FeatureState installed = FeatureState::Unknown;  // what is on this computer now
    std::uint32_t validStates = 0;               // bit n: FeatureState n is allowed
    std::int32_t costKb = 0;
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
    void SetCost(std::size_t index, std::int32_t costKb);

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

private:
    // Whether the feature at index lies on the path from the top to family, or below it.
    bool Related(std::size_t index, std::size_t family) const;

    std::vector<Feature> features_;
};

}  // namespace wizard
