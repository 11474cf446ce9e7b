#pragma once
// Every place where the wizard works around the way Wine's installer differs
// from Windows', in one place. Each workaround is harmless on Windows, so the
// wizard takes it everywhere; the rules of FeatureTree.cpp that answer the
// feature quirks below are tested natively (tests/wizard/FeatureTreeTest.cpp).
//
// - Action names: Wine names a deferred action by its data, user and product
//   in brackets before the name ("[...]Name"): ReadableActionName.
// - Removal: set after costing, REMOVE=ALL alone unregisters the product under
//   Wine but leaves its files: every feature's own state is set Absent too
//   (AskForRemoval).
// - Cancel before the installation: the handshake is long answered, so the
//   way out is answering Cancel to the installer's first message, which
//   Wine 8's installer ignores. The installation must then do nothing: a new product
//   goes on with every feature switched off, an installed one with no change
//   asked for (MakeInstallationHarmless, with FeatureList for the undoing).
// - Feature states (FeatureTree.cpp): Wine answers Advertised for a feature
//   that maintenance removed, so an advertised feature counts as absent; and
//   it answers "local only" as the valid states of every feature, so then the
//   feature's own "may not be absent" bit decides whether it may be switched off.

#include "FeatureList.h"

#include "uikit/RequestClient.h"

#include <string>

namespace wizard {

// The action's name as a user can read it.
std::wstring ReadableActionName(std::wstring title);

// Asks the installer to remove the whole product.
void AskForRemoval(uikit::RequestClient& requests, uikit::InstallHandle install, const FeatureList& features);

// Switches every feature off, so that an installation the user cancelled
// before it began installs nothing even if the installer ignores the cancel.
void MakeInstallationHarmless(uikit::RequestClient& requests, uikit::InstallHandle install, const FeatureList& features);

}  // namespace wizard
