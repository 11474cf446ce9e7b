#pragma once
// The package's features as the Features page shows them: the Feature
// table's rows in their tree, each with its state, valid states and cost as
// the live installation answers them.

#include "uikit/RequestClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wizard {

struct Feature {
    std::wstring id, parent, title, description;
    int display = 0;  // 0: hidden; odd: shown expanded; even: shown collapsed
    std::uint32_t attributes = 0;  // the Feature table's bits (16: may not be absent)
    uikit::InstallState state = uikit::InstallState::Unknown;  // what the installation will do
    std::uint32_t validStates = 0;                              // bit n: InstallState n is allowed
    std::int32_t costKb = 0;
    std::size_t parentIndex = SIZE_MAX;  // SIZE_MAX: a top-level feature
};

class FeatureList {
public:
    // Reads the Feature table (features of level 0 are disabled and left out)
    // and every feature's state, valid states and cost.
    void Load(uikit::RequestClient& requests, uikit::InstallHandle install, uikit::DatabaseHandle database);
    // Reads every feature's state and cost again, after a change.
    void Refresh(uikit::RequestClient& requests, uikit::InstallHandle install);

    const std::vector<Feature>& All() const noexcept { return features_; }
    bool WillInstall(std::size_t index) const;
    // Whether the installer allows switching this feature to the other state.
    bool CanToggle(std::size_t index) const;
    // Switches the feature on or off (request 20) and reads again the features
    // the change can move: its parents and everything below it, so that a
    // package of hundreds answers a click at once. The installer's error code.
    std::uint32_t Toggle(uikit::RequestClient& requests, uikit::InstallHandle install, std::size_t index);

private:
    void Refresh(uikit::RequestClient& requests, uikit::InstallHandle install, Feature& feature);
    // Whether the feature at index lies on the path from the top to family, or below it.
    bool Related(std::size_t index, std::size_t family) const;

    std::vector<Feature> features_;
};

}  // namespace wizard
