#pragma once
// Whether the Finish page may claim what the path did. The installer's end
// says only that it succeeded; the claim rests on what it registered
// afterwards, which the wizard asks of the installer itself (the requests are
// closed by then): after a removal the product is no longer registered;
// after the other paths it is, and every feature the user switched has the
// state the user asked for. Plain C++ without Windows, so that it is also
// tested natively.

#include "Activation.h"
#include "FeatureTree.h"

#include <cstddef>
#include <vector>

namespace wizard {

// What of the claim did not happen.
struct Shortfall {
    bool registration = false;          // registered after a removal, not registered after the others
    std::vector<std::size_t> features;  // the switched features (by index) whose state is not the one asked
    bool None() const noexcept { return !registration && features.empty(); }
};

// Whether the claim of path rests on the feature's registration: it does for
// each feature the user switched (on an install, from what the package
// chose; in a change, from what is installed).
bool ClaimRestsOn(Path path, const FeatureTree& features, std::size_t index);

// Whether a feature registered in this state is installed (local or run
// from source; advertised is not: its files are not there).
bool RegisteredAsInstalled(FeatureState registered);

// What did not happen, from the product's registered state (the
// installer's: Default when it is installed, Unknown when it is not
// known) and, by index, each feature's (only those ClaimRestsOn names are
// read). A product still advertised is still registered.
Shortfall CheckClaim(Path path, const FeatureTree& features, FeatureState product,
                     const std::vector<FeatureState>& registered);

}  // namespace wizard
