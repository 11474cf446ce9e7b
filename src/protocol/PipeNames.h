#pragma once
// Names that the UI program and the library share, each ending in the
// installation's CLIENTPROCESSID value.

#include "base/WideText.h"

namespace wire {

// The first word is always this, whatever the program's file is called.
proxy::WideText UIProgramCommandLine(proxy::WideTextView clientProcessId);
proxy::WideText UIPipeName(proxy::WideTextView clientProcessId);
proxy::WideText RequestPipeName(proxy::WideTextView clientProcessId);

}  // namespace wire
