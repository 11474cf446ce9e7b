#pragma once
// What the UI phase hands to the execution, as Windows Installer hands its
// client's choices to its server: the public properties the UI phase set or
// changed and the command line's, the features' chosen states turned into
// the installer's own lists (ADDLOCAL, ADDSOURCE, ADVERTISE, REMOVE), and,
// for an installation elevated on behalf of a user without privileges, only
// the properties such an installation takes (restricted-public ones and
// those the package lists in SecureCustomProperties).

#include "base/WideText.h"

#include <utility>
#include <vector>

namespace host {

using PropertyList = std::vector<std::pair<proxy::WideText, proxy::WideText>>;

// A feature's state as the installer numbers it (INSTALLSTATE_*).
enum class FeatureState : int { Unknown = -1, Advertised = 1, Absent = 2, Local = 3, Source = 4, Default = 5 };

struct FeatureChoice {
    proxy::WideText feature;
    FeatureState installed = FeatureState::Unknown;
    FeatureState action = FeatureState::Unknown;  // what the UI phase left it to do
};

struct HandOffInput {
    PropertyList given;    // the action's and the command line's, in that order: handed on as they are
    PropertyList changed;  // public properties the UI phase set or changed, with their values after it
    std::vector<FeatureChoice> features;  // empty when the UI phase's session had no feature states
    bool restricted = false;              // only restricted-public and secure custom properties pass
    proxy::WideTextList secureCustomProperties;
    proxy::WideTextList hiddenProperties;  // MsiHiddenProperties: their values are not shown
    // Directory properties left at costing's defaults, not handed on (host/CostedFolders.h).
    proxy::WideTextList costedFolders;
};

struct HandOff {
    PropertyList properties;       // in the order the execution sets them
    proxy::WideTextList leftOut;   // names a restricted installation does not take
    bool featureListsDerived = false;  // the features' states became lists
    proxy::WideTextList hidden;        // names whose values the line does not show
    proxy::WideTextList costedFolders;  // folders left to the execution, as costing left them
};

// A public property's name has no lower-case letter.
bool IsPublicPropertyName(proxy::WideTextView name);
// The properties the installer passes to an elevated installation whatever the package says.
bool IsRestrictedPublicProperty(proxy::WideTextView name);
// The installer's properties that say which features (or components, files) do what.
const proxy::WideTextList& FeatureSelectionProperties();
// The installer properties a UI may set that no table of the package names.
const proxy::WideTextList& KnownInstallerProperties();

// Features whose chosen action differs from their installed state, as lists:
// ADDLOCAL, ADDSOURCE, ADVERTISE, then REMOVE (REMOVE=ALL when every
// installed feature goes and nothing is added, or when every feature is left
// absent).
PropertyList FeatureLists(const std::vector<FeatureChoice>& features);

// The hand-off. A property the UI phase changed replaces the command line's
// value of the same name. The features' lists are derived only when no
// feature-selection property is handed on already: a UI (or a command line)
// that says ADDLOCAL, REMOVE or REINSTALL itself has said what to do in the
// installer's own terms, and its words are not mixed with derived ones.
HandOff MakeHandOff(const HandOffInput& input);

// "Switching to server: NAME="value" NAME="value"", as the installer's log
// says it; a hidden property's value shows as asterisks.
proxy::WideText HandOffLine(const HandOff& handOff);

// A property list such as SecureCustomProperties ("A;B;C") as names.
proxy::WideTextList SplitNames(proxy::WideTextView list);

}  // namespace host
