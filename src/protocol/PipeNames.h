#pragma once
// Names that the UI program and the library share, each ending in the
// installation's CLIENTPROCESSID value.

#include "base/WideText.h"

namespace proxy {

// The first word is always this, whatever the program's file is called.
WideText UIProgramCommandLine(WideTextView clientProcessId);
WideText UIPipeName(WideTextView clientProcessId);
WideText RequestPipeName(WideTextView clientProcessId);

}  // namespace proxy
