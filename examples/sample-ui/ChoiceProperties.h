#pragma once
// The user's choice as the public properties the installation's execution
// acts on. The execution may run in a session of its own (as Windows runs it
// in its service), which takes only the public properties and the feature
// choices turned into ADDLOCAL, REMOVE and the like: so every choice the
// wizard makes is said in properties, whatever states it also set for the
// costs its pages show. Plain C++ without Windows, so that it is also tested
// natively.
//
//   path              properties
//   Install, Upgrade  the folder's property, when the user changed the folder;
//                     when the user switched a feature: ADDLOCAL (and
//                     ADDSOURCE, ADVERTISE, ADDDEFAULT) with every feature
//                     to install, REMOVE with those the user switched off
//                     (with any of them set the installer installs only the
//                     features they name, so the list is whole)
//   Change            ADDLOCAL (...) with the features switched on, REMOVE
//                     with those switched off; the others stay as installed
//   Repair            REINSTALL=ALL, REINSTALLMODE=omus (a repair the command
//                     line asked for keeps its own)
//   Remove            REMOVE=ALL
// Nothing else: what the user left alone stays the package's to decide (its
// own directory setters, its MigrateFeatureStates on an upgrade).

#include "Activation.h"
#include "FeatureTree.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wizard {

using Properties = std::vector<std::pair<std::wstring, std::wstring>>;

// The folder the user chose, for the directory's public property.
struct FolderChoice {
    std::wstring property, path;
};

Properties ChoiceProperties(Path path, Path firstPath, const FeatureTree& features,
                            const std::optional<FolderChoice>& folder);

// The properties as one line for the log: NAME="value" NAME="value"; "nothing" when there are none.
std::wstring PropertiesText(const Properties& properties);

}  // namespace wizard
