#pragma once
// The MsiEmbeddedUI row's MessageFilter: INSTALLLOGMODE bits, one per
// INSTALLMESSAGE kind (bit n selects the kind n << 24).

#include <windows.h>

#include <optional>

namespace host {

// A null filter selects every message; a message whose kind has no bit in
// the filter (unknown kinds included) is not selected.
bool MessageFilterSelects(std::optional<DWORD> filter, UINT messageType);

}  // namespace host
