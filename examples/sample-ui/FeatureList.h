#pragma once
// The package's features as the Features page shows them: the tree of
// FeatureTree, filled from the live installation by its requests. When the
// installer has costed the installation, its answers give every feature's
// state, valid states and cost, and a switch goes to the installer; when it
// has not (it answers no feature states then), the tree works the states out
// from the package and from what is registered, switches them itself, and
// knows no sizes.

#include "FeatureTree.h"
#include "uikit/RequestClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wizard {

class FeatureList : private FeatureTree {
public:
    // Reads the Feature table (features of level 0 are disabled and left out)
    // and, from the costed installation, every feature's state, valid states
    // and what it takes installed and frees removed.
    void Load(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database);
    // Reads the Feature table and works the states out without costing: the
    // Condition table's levels (its conditions evaluated by the installer)
    // against INSTALLLEVEL for a first install; for an installed product what
    // the installer registered (asked of msi.dll).
    void Assume(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database,
                const std::wstring& productCode, bool productInstalled);
    // Whether the states and costs are the installer's (Load), not worked out (Assume).
    bool Costed() const noexcept { return costed_; }
    // Reads every feature's state again, after a change (costed only).
    void Refresh(uikit::RequestClient& requests, uikit::InstallHandle install);

    using FeatureTree::All;
    using FeatureTree::AnySwitched;
    using FeatureTree::CanToggle;
    using FeatureTree::IsInstalled;
    using FeatureTree::ShownInOrder;
    using FeatureTree::Size;
    using FeatureTree::TitlesOf;
    using FeatureTree::TitlesToInstall;
    using FeatureTree::Switched;
    using FeatureTree::WillInstall;
    const FeatureTree& Tree() const noexcept { return *this; }

    // Switches the feature on or off: costed, through the installer (request
    // 20), reading again the features the change can move (its parents and
    // everything below it, so that a package of hundreds answers a click at
    // once); else in the tree. The installer's error code (0 in the tree).
    std::uint32_t Toggle(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index);
    // Every feature the user switched goes back to what it was.
    void Revert(uikit::RequestClient& requests, uikit::InstallHandle install);
    // Every feature switched off (the installation is to install nothing).
    void SwitchAllOff(uikit::RequestClient& requests, uikit::InstallHandle install);
    // Costed only: each feature that an older product (of those given, the
    // first that registered it) has installed or not otherwise than the
    // installation would, switched to match it, as MigrateFeatureStates does
    // (WineQuirks.h). Answers the ids of the features switched, with their state.
    std::vector<std::wstring> Migrate(uikit::RequestClient& requests, uikit::InstallHandle install,
                                      const std::vector<std::wstring>& olderProducts);

private:
    std::vector<std::vector<std::wstring>> ReadRows(uikit::RequestClient& requests, uikit::DatabaseHandle database);
    void Refresh(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index);
    // Each feature's own components' costs, installed locally and removed.
    void ReadSizes(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database);
    void Set(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index, uikit::InstallState state);

    bool costed_ = false;
};

}  // namespace wizard
