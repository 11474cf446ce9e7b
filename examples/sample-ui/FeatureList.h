#pragma once
// The package's features as the Features page shows them: the tree of
// FeatureTree, filled and kept up to date from the live installation by its
// requests.

#include "FeatureTree.h"
#include "uikit/RequestClient.h"

#include <cstdint>
#include <vector>

namespace wizard {

class FeatureList : private FeatureTree {
public:
    // Reads the Feature table (features of level 0 are disabled and left out)
    // and every feature's state, valid states and cost.
    void Load(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database);
    // Reads every feature's state and cost again, after a change.
    void Refresh(uikit::RequestClient& requests, uikit::InstallHandle install);

    using FeatureTree::All;
    using FeatureTree::CanToggle;
    using FeatureTree::IsInstalled;
    using FeatureTree::WillInstall;

    // Switches the feature on or off (request 20) and reads again the features
    // the change can move: its parents and everything below it, so that a
    // package of hundreds answers a click at once. The installer's error code.
    std::uint32_t Toggle(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index);

private:
    void Refresh(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index);
};

}  // namespace wizard
