#pragma once
// The access list of both pipes: each end creates its pipe with it, so that
// only the account both processes run as (and LocalSystem) can open it.

#include "base/Holders.h"

namespace wire {

// A protected descriptor (no inherited entries) whose access list gives full
// access to LocalSystem and the current user only; empty when it cannot be made.
proxy::UniqueLocal OwnerOnlyDescriptor();

}  // namespace wire
