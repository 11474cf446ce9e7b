#pragma once
// Every place where the wizard works around the way Wine's installer differs
// from Windows', in one place. Each workaround is harmless on Windows, so the
// wizard takes it everywhere; the rules of FeatureTree.cpp that answer the
// feature quirks below are tested natively (tests/wizard/FeatureTreeTest.cpp).
//
// - Action names: Wine names a deferred action by its data, user and product
//   in brackets before the name ("[...]Name"): ReadableActionName.
// - Cancel before the installation: the handshake is long answered, so the
//   way out is answering Cancel to the installer's first message, which
//   Wine 8's installer ignores. The installation must then do nothing: the
//   wizard hands a new product's installation REMOVE with every feature (with
//   a feature named the installer installs only those named to be added:
//   none), and an installed one no change (Installation::CancelBeforeInstall).
//   Without it a cancelled first install would install the package's defaults.
// - MigrateFeatureStates: Wine 8's answers ERROR_FUNCTION_NOT_CALLED (1626)
//   and changes nothing, under msiexec too, so an upgrade would bring back a
//   feature the user had removed from the older version. When the
//   preparation reports it not done, the wizard reads the older products'
//   feature states itself (msi.dll, as any program may) and switches the
//   features to match (Installation::LoadFeatures, FeatureList::Migrate);
//   they then differ from what the installer chose and go to the execution
//   in ADDLOCAL and REMOVE, which also keep its own migration from running.
//   Where the action works the report says so and nothing is done here.
// - Feature states (FeatureTree.cpp): Wine answers Advertised for a feature
//   that maintenance removed, so an advertised feature counts as absent; and
//   it answers "local only" as the valid states of every feature, so then the
//   feature's own "may not be absent" bit decides whether it may be switched off.
//
// No longer here: a removal set every feature Absent besides REMOVE=ALL,
// because Wine's installer, installing in the session it had costed before
// the UI chose, took REMOVE=ALL set after that costing only half (the product
// unregistered, its files left). REMOVE=ALL reaches an execution of its own
// before its costing, as /x gives it; the feature states a costed session
// sets for a removal are there only to say the same (Installation.h).

#include <string>

namespace wizard {

// The action's name as a user can read it.
std::wstring ReadableActionName(std::wstring title);

}  // namespace wizard
