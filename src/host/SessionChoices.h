#pragma once
// What the UI phase's session says the UI chose: the public properties whose
// values differ from the session as the UI received it, and every feature's
// installed and chosen state. The installer offers no list of a session's
// properties, so the names looked at are those the package's tables can give
// a property (Property, Directory, AppSearch, directory and property setting
// custom actions, the dialogs' controls, Upgrade, SecureCustomProperties), the
// given ones and the installer's own that a UI may set; and, where the
// session's database shows its run-time property table, every name in it.

#include "host/HandOff.h"

#include <windows.h>
#include <msi.h>

#include <map>
#include <string>

namespace host {

using PropertySnapshot = std::map<std::wstring, std::wstring>;

// The public properties the session can have, with their values now.
PropertySnapshot TakePropertySnapshot(MSIHANDLE install, const PropertyList& given);

// The properties that differ from before, in name order, and the features'
// states (none when the session has none: it was not costed).
HandOffInput ReadChoices(MSIHANDLE install, const PropertySnapshot& before, const PropertyList& given);

// Whether the installation is elevated on behalf of a user without
// administrator rights: per machine (ALLUSERS is 1), and the client holds no
// administrator's token (or /unprivileged says to take it so), and the
// machine policy EnableUserControl does not let users pass every property.
bool ElevatedForUser(MSIHANDLE install, bool unprivileged);

}  // namespace host
