#pragma once
// What the installer prepared before the wizard's first page, read from its
// report of the preparation the wizard asked for in the handshake, and so
// what the wizard can show. An action counts when it ran and succeeded or
// was skipped (its effect was already there); refused, failed or not run at
// all (an installer that does not prepare reports nothing), it does not, and
// the wizard leaves out what needs it. Plain C++ without Windows (the kit's
// headers are), so that it is also tested natively.

#include "uikit/RequestClient.h"

#include <string>
#include <vector>

namespace wizard {

struct PreparedFacts {
    // CostInitialize, FileCost and CostFinalize: the installer answers
    // feature states, valid states, costs and target paths.
    bool costed = false;
    // FindRelatedProducts: the Upgrade table's properties name what is found.
    bool relatedFound = false;
    // AppSearch and CCPSearch: the properties they set are there, so the
    // launch conditions can be judged (with FindRelatedProducts).
    bool searched = false;
    // MigrateFeatureStates: an upgrade's features have the states of the product it replaces.
    bool migrated = false;
    // The report as the log says it: "Name=0 Name=skipped ...", or "nothing".
    std::wstring text;
};

PreparedFacts ReadPreparedFacts(const std::vector<uikit::PreparedAction>& report);

}  // namespace wizard
