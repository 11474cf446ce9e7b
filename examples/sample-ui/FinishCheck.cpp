/*
 * Holds what the installer registered against what the feature tree says was asked. CheckClaim
 * judges the product's own registration first, then lets ClaimRestsOn pick the features that count
 * for the path and compares each one's registered state with WillInstall. The caller passes the
 * registered states in, by feature index.
 */
#include "FinishCheck.h"

namespace wizard {

bool ClaimRestsOn(Path path, const FeatureTree& features, std::size_t index) {
    switch (path) {
    case Path::Install:
    case Path::Upgrade: return features.Switched(index);
    case Path::Change: return features.WillInstall(index) != features.IsInstalled(index);
    default: return false;
    }
}

bool RegisteredAsInstalled(FeatureState registered) {
    return registered == FeatureState::Local || registered == FeatureState::Source;
}

Shortfall CheckClaim(Path path, const FeatureTree& features, FeatureState product,
                     const std::vector<FeatureState>& registered) {
    Shortfall shortfall;
    shortfall.registration = path == Path::Remove
                                 ? product == FeatureState::Default || product == FeatureState::Advertised
                                 : product != FeatureState::Default;
    for (std::size_t i = 0; i < features.All().size(); ++i) {
        if (!ClaimRestsOn(path, features, i)) continue;
        // A list shorter than the tree reads as Unknown, which counts as not installed.
        const FeatureState state = i < registered.size() ? registered[i] : FeatureState::Unknown;
        if (RegisteredAsInstalled(state) != features.WillInstall(i)) shortfall.features.push_back(i);
    }
    return shortfall;
}

}  // namespace wizard
