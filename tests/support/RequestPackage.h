#pragma once
// The package that the tests of every request share: the property Greeting,
// the feature Main with the component MainComponent, the table Pairs (rows x 5,
// y null, z'q -7), the Error table (1603 "Failed [1]"), the custom action SetIt
// (sets SET_BY_ACTION to "[Greeting]!") and the Binary row Small (10 bytes).

#include "support/PackageBuilder.h"

namespace testsupport {

PackageBuilder RequestPackage();

}  // namespace testsupport
